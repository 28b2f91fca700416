// The export of an example design at each scale, opaque and with alpha, and
// fitted to the text: what "Save as Image ..." and tessavane-render draw and
// encode for a 1x to 4x picture.
#include "document/Design.h"
#include "document/DesignRendering.h"
#include "document/ImageExport.h"

#include <benchmark/benchmark.h>

namespace {

const TDesign& Sunset() {
    static const TDesign Design = TDesign::Load(u"" TV_SOURCE_DIR "/examples/sunset.tvn");
    return Design;
}

void Export(benchmark::State& State, bool Alpha, std::optional<int32_t> Fit) {
    TDesign Design = Sunset();
    Design.Transparent = Alpha;
    TRenderSettings Settings;
    Settings.Scale = int32_t(State.range(0));
    Settings.FitMargin = Fit;
    for (auto _ : State) {
        TExportPicture Drawn;
        DrawForExport(Design, nullptr, Settings, Alpha, Drawn);
        const std::string Bytes = EncodeImage(Drawn, ifPng);
        benchmark::DoNotOptimize(Bytes.data());
    }
}

void BM_ExportPng(benchmark::State& State) {
    Export(State, false, std::nullopt);
}
void BM_ExportPngWithAlpha(benchmark::State& State) {
    Export(State, true, std::nullopt);
}
void BM_ExportPngFitted(benchmark::State& State) {
    Export(State, false, 8);
}
BENCHMARK(BM_ExportPng)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPngWithAlpha)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPngFitted)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// The drawing of bench/compare's banner (3000 x 600, shadow and gradient)
// without its encoding: what the renderer does between reading the design
// and deflating the picture.
void BM_BannerDrawing(benchmark::State& State) {
    TDesign Design = TDesign::Load(u"" TV_SOURCE_DIR "/bench/peers/preview.tvn");
    Design.Text = u"Decorative Text Banner 2026";
    Design.Size = 150;
    TRenderSettings Settings;
    Settings.Width = 3000;
    Settings.Height = 600;
    for (auto _ : State) {
        TExportPicture Drawn;
        DrawForExport(Design, nullptr, Settings, false, Drawn);
        benchmark::DoNotOptimize(Drawn.Opaque.ScanLine(0));
    }
}
BENCHMARK(BM_BannerDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
