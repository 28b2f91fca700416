// The effect path: TextOut with a shadow, blur 50 and a gradient, and the blur
// filter on its own.
#include "engine/TextEngine.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times the effect drawing and the mask blur on fixed input. The text benchmarks choose text,
// size, canvas and quality and pass them to one shared helper, which prepares bitmap, font and
// effects once and then, in each timed round, repaints the background and draws the text through
// the effect drawer. The blur benchmark bypasses the drawer and works on a mask it fills itself.
void EffectTextOut(benchmark::State& State, const UnicodeString& Text, int32_t Size, int32_t Width,
                   int32_t Height, TAAQuality Quality, bool Styles = false) {
    TBitmap Target;
    Target.SetSize(Width, Height);
    TCanvas& Canvas = Target.Canvas();
    Canvas.Font().SetName(u"Arial");
    Canvas.Font().SetSize(Size);
    Canvas.Font().SetColor(clBlack);
    TEffectDrawer Drawer(&Canvas);
    Drawer.SetQuality(Quality);
    TTextEffect& Effect = Drawer.Effect();
    Effect.Shadow().SetEnabled(true);
    Effect.SetBlur(50);
    Effect.Gradual().SetEnabled(true);
    if (Styles) {
        Effect.Stroke().SetEnabled(true);
        Effect.Stroke().SetWidth(8);
        Effect.Glow().SetEnabled(true);
        Effect.Glow().SetSize(20);
        Effect.InnerShadow().SetEnabled(true);
        Effect.Bevel().SetEnabled(true);
    }
    for (auto _ : State) {
        // The fill needs a solid brush and the text a clear one, so both are set again each round.
        // Without the repaint, shadows would pile up on those of earlier rounds; its cost is part
        // of the time.
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(clWhite);
        Canvas.FillRect(Rect(0, 0, Width, Height));
        Canvas.Brush().SetStyle(bsClear);
        Drawer.TextOut(0, 0, Text);
        benchmark::ClobberMemory();
    }
}

void BM_PreviewEffectTextOut(benchmark::State& State) {
    EffectTextOut(State, u"Tessavane", 33, 592, 163, TAAQuality(State.range(0)));
}
// The range passes every integer from aqHigh to aqNone, cast back to TAAQuality, so it relies on
// aqHigh not being the larger value.
BENCHMARK(BM_PreviewEffectTextOut)->DenseRange(aqHigh, aqNone)->Unit(benchmark::kMicrosecond);

void BM_BannerEffectTextOutHigh(benchmark::State& State) {
    EffectTextOut(State, u"Decorative text banners, forty of them!!", 200, 7000, 400, aqHigh);
}
BENCHMARK(BM_BannerEffectTextOutHigh)->Unit(benchmark::kMillisecond);

// The 3000 x 600 banner without (0) and with (1) a stroke of 8, a glow of 20,
// an inner shadow and a bevel.
void BM_BannerStyles(benchmark::State& State) {
    EffectTextOut(State, u"Decorative Text Banner 2026", 150, 3000, 600, aqNormal,
                  State.range(0) != 0);
}
BENCHMARK(BM_BannerStyles)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_Blur100On2000x300(benchmark::State& State) {
    TTextMask Mask(nullptr);
    Mask.SetSize(2000, 300);
    // The fixed seed gives the same noise in every run, which keeps timings comparable.
    std::mt19937 Generator(1);
    for (int32_t Y = 0; Y < 300; ++Y)
        for (int32_t X = 0; X < 2000; ++X)
            Mask.ScanLine(Y)[X] = uint8_t(Generator());
    for (auto _ : State) {
        Mask.Blur(100);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Blur100On2000x300)->Unit(benchmark::kMicrosecond);

} // namespace
