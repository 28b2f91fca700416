// A composition's whole redraw, as the window's preview of one rebuilds it
// after a change: a 1200 x 630 social card of three layers (a shadowed,
// gradient title shrunk into its box, a subtitle, an SVG logo), and the
// five-layer social card example.
#include "document/Composition.h"
#include "document/Design.h"
#include "document/DesignRendering.h"
#include "document/ImageExport.h"
#include "platform/files/IniFile.h"

#include <benchmark/benchmark.h>

namespace {

const char* const Card = "[text]\nText=Several texts and pictures on one canvas\n"
                         "[font]\nFont=DejaVu Sans\nSize=64\nBold=1\n"
                         "[color]\nTextColor=#F4F7FB\nBackgroundColor=#161C2E\n"
                         "[shadow]\nShadow=1\nShadowBlur=40\nOffsetX=3\nOffsetY=4\n"
                         "[gradual]\nGradual=1\nStartColor=#FFFFFF\nEndColor=#BEEFE6\n"
                         "[canvas]\nWidth=1200\nHeight=630\n"
                         "[layers]\nCount=2\n"
                         "[layer1]\nAnchor=left\nX=90\nY=250\nBoxWidth=860\nBoxHeight=200\n"
                         "Shrink=1\n"
                         "[layer2]\nKind=text\nAnchor=top-left\nX=94\nY=380\n"
                         "[layer2.text]\nText=Layers, boxes that text fits into\n"
                         "[layer2.font]\nFont=DejaVu Sans\nSize=24\n"
                         "[layer2.color]\nTextColor=#A9B4CC\n"
                         "[layer3]\nKind=picture\nImage=layers_logo.svg\nWidth=140\nHeight=140\n"
                         "Anchor=top-right\nX=1105\nY=85\n";

void Redraw(benchmark::State& State, const TDesign& Design, const UnicodeString& File) {
    const TRenderSettings Settings{Design.CanvasWidth, Design.CanvasHeight, QualityOf(Design), 1,
                                   std::nullopt};
    for (auto _ : State) {
        TExportPicture Picture;
        DrawComposition(Design, File, Settings, false, Picture);
        benchmark::DoNotOptimize(Picture.Opaque.Width());
    }
}

void BM_CompositionRedrawThreeLayers(benchmark::State& State) {
    TIniFile Ini;
    Ini.LoadFromText(FromUtf8(Card));
    Redraw(State, TDesign::ReadComposition(Ini, "card.tvn"),
           FromUtf8(TV_SOURCE_DIR "/examples/card.tvn"));
}
BENCHMARK(BM_CompositionRedrawThreeLayers)->Unit(benchmark::kMillisecond);

void BM_CompositionRedrawSocialCardExample(benchmark::State& State) {
    const UnicodeString File = FromUtf8(TV_SOURCE_DIR "/examples/social_card.tvn");
    Redraw(State, TDesign::LoadComposition(File), File);
}
BENCHMARK(BM_CompositionRedrawSocialCardExample)->Unit(benchmark::kMillisecond);

} // namespace
