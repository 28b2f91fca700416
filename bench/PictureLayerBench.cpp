// A composition's picture layers: a badge's 64 x 64 logo at its own size and
// cut round, a logo enlarged tenfold, a photo covering a social card, and an
// SVG drawn again at a card's size.
#include "document/PictureLayer.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// Draws picture layers repeatedly at a scale of 1. The raster cases build an image in memory and
// pass it with the wanted look to a shared helper, which wraps it in a picture before the timed
// loop; the SVG case loads its picture from a file and runs a loop of its own. Only the layer
// drawing is timed.
void DrawLayer(benchmark::State& State, const QImage& Image, const TPictureLook& Look) {
    TGraphic Graphic;
    Graphic.SetImage(Image);
    TPicture Picture;
    Picture.SetGraphic(&Graphic);
    for (auto _ : State) {
        const TRgbaImage Drawn = DrawPictureLayer(Picture, Look, 1);
        benchmark::DoNotOptimize(Drawn.Pixels.data());
    }
}

QImage Logo() {
    QImage Image(64, 64, QImage::Format_ARGB32);
    // An alpha of 180 makes the logo partly transparent throughout.
    Image.fill(qRgba(200, 30, 40, 180));
    return Image;
}

void BM_PictureLogo(benchmark::State& State) {
    DrawLayer(State, Logo(), {.Width = 64, .Height = 64});
}
void BM_PictureLogoCircle(benchmark::State& State) {
    DrawLayer(State, Logo(), {.Width = 64, .Height = 64, .Shape = psCircle});
}
void BM_PictureLogoEnlarged(benchmark::State& State) {
    DrawLayer(State, Logo(), {.Width = 640, .Height = 640});
}
void BM_PicturePhotoCover(benchmark::State& State) {
    QImage Photo(4000, 3000, QImage::Format_RGB32);
    for (int Y = 0; Y < Photo.height(); ++Y) {
        auto* Line = reinterpret_cast<uint32_t*>(Photo.scanLine(Y));
        // The sum peaks at 3999 * 77 + 2999 * 13 = 346910, well below 2^24, so it never reaches
        // the alpha byte set to 0xFF.
        for (int X = 0; X < Photo.width(); ++X)
            Line[X] = 0xFF000000u | uint32_t(X * 77 + Y * 13);
    }
    // Covering takes the larger of 1200 / 4000 = 0.3 and 630 / 3000 = 0.21, so the photo shrinks
    // to 1200 x 900 and 270 rows fall outside.
    DrawLayer(State, Photo, {.Width = 1200, .Height = 630, .Fit = pfCover});
}
void BM_PictureSvgCard(benchmark::State& State) {
    TPicture Picture;
    // Loaded once ahead of the loop, which leaves reading the file out of the time.
    LoadLayerPicture(u"" TV_SOURCE_DIR "/examples/compositions/thumbnail_art.svg", Picture);
    for (auto _ : State) {
        const TRgbaImage Drawn = DrawPictureLayer(Picture, {.Width = 440, .Height = 440}, 1);
        benchmark::DoNotOptimize(Drawn.Pixels.data());
    }
}
BENCHMARK(BM_PictureLogo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureLogoCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureLogoEnlarged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturePhotoCover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureSvgCard)->Unit(benchmark::kMillisecond);

} // namespace
