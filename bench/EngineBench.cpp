// The plain text path: render a mask and blend it, per quality, against the
// bare cost of drawing the supersampled text into the work raster.
#include "engine/TextEngine.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <benchmark/benchmark.h>

namespace {

// Two helpers start from the same kind of prepared target, a white bitmap with its font set. One
// lets the drawer render the text into its mask and blends that mask onto the bitmap; the other
// repeats only the enlarged text drawing, into an 8-bit raster. The benchmarks call them in pairs
// with equal text, size and quality, so the gap between a pair's times shows what the mask and the
// blending add.
const UnicodeString Preview = u"Tessavane";
const UnicodeString Banner = u"Decorative text banners, forty of them!!"; // 40 code units

struct TTarget {
    TTarget(int32_t Size, int32_t Width, int32_t Height) {
        Bitmap.SetPixelFormat(pf24bit);
        Bitmap.SetSize(Width, Height);
        Bitmap.Canvas().Brush().SetColor(clWhite);
        Bitmap.Canvas().FillRect(Rect(0, 0, Width, Height));
        // The brush turns clear only after the white fill, which needs it to paint.
        Bitmap.Canvas().Brush().SetStyle(bsClear);
        Bitmap.Canvas().Font().SetName(u"Arial");
        Bitmap.Canvas().Font().SetSize(Size);
        Bitmap.Canvas().Font().SetColor(clBlack);
    }
    TBitmap Bitmap;
};

void RenderAndBlend(benchmark::State& State, const UnicodeString& Text, int32_t Size, int32_t Width,
                    int32_t Height, TAAQuality Quality) {
    TTarget Target(Size, Width, Height);
    TTextDrawer Drawer(&Target.Bitmap.Canvas());
    Drawer.SetQuality(Quality);
    for (auto _ : State) {
        // Render has to come first, since the blend reads the mask it leaves. The bitmap is not
        // repainted between rounds, so later rounds blend the text over itself.
        Drawer.Mask().Render(Text);
        Drawer.Blend().BlendColor(0, 0, clBlack, 100, Drawer.Mask());
        benchmark::ClobberMemory();
    }
    // Converting the width to double first keeps the product out of 32-bit arithmetic.
    State.counters["mask_px"] = double(Drawer.Mask().Width()) * Drawer.Mask().Height();
}

// What Render pays the platform: fill the work raster and draw the text in it.
void BareTextRaster(benchmark::State& State, const UnicodeString& Text, int32_t Size,
                    TAAQuality Quality) {
    // One pixel is enough here: this target only supplies the font and a canvas to measure with,
    // and the text goes into the raster below.
    TTarget Target(Size, 1, 1);
    TTextDrawer Drawer(&Target.Bitmap.Canvas());
    Drawer.SetQuality(Quality);
    const int32_t Scale = ScaleOf(Quality);
    const TSize Extent = Drawer.TextExtent(Text);
    TLogFont Font = Target.Bitmap.Canvas().Font().LogFont();
    // Multiplying keeps the height's sign, and the raster grows by the same factor: at a scale of
    // 4, a 300 x 50 extent would become 1200 x 200.
    Font.Height *= Scale;
    for (auto _ : State) {
        // Created inside the loop, so that allocating the raster counts in the time.
        TBitmap Raster;
        Raster.SetPixelFormat(pf8bit);
        Raster.SetSize(Extent.cx * Scale, Extent.cy * Scale);
        Raster.Canvas().Brush().SetColor(clBlack);
        Raster.Canvas().Font().SetLogFont(Font);
        Raster.Canvas().Font().SetColor(clWhite);
        Raster.Canvas().FillRect(Rect(0, 0, Raster.Width(), Raster.Height()));
        Raster.Canvas().TextOut(0, 0, Text);
        benchmark::DoNotOptimize(Raster.ScanLine(0));
    }
}

void BM_PreviewRenderAndBlend(benchmark::State& State) {
    RenderAndBlend(State, Preview, 33, 592, 163, TAAQuality(State.range(0)));
}
BENCHMARK(BM_PreviewRenderAndBlend)->DenseRange(aqHigh, aqNone)->Unit(benchmark::kMicrosecond);

void BM_PreviewBareTextRaster(benchmark::State& State) {
    BareTextRaster(State, Preview, 33, TAAQuality(State.range(0)));
}
BENCHMARK(BM_PreviewBareTextRaster)->DenseRange(aqHigh, aqNone)->Unit(benchmark::kMicrosecond);

void BM_BannerRenderAndBlendHigh(benchmark::State& State) {
    RenderAndBlend(State, Banner, 200, 7000, 400, aqHigh);
}
BENCHMARK(BM_BannerRenderAndBlendHigh)->Unit(benchmark::kMillisecond);

void BM_BannerBareTextRasterHigh(benchmark::State& State) {
    BareTextRaster(State, Banner, 200, aqHigh);
}
BENCHMARK(BM_BannerBareTextRasterHigh)->Unit(benchmark::kMillisecond);

} // namespace
