// A composition's whole redraw, as the window's preview of one rebuilds it
// after a change: a 1200 x 630 social card of three layers (a shadowed,
// gradient title shrunk into its box, a subtitle, an SVG logo), and the
// five-layer social card example. And a data run's badge (bench/badges): a
// 640 x 360 canvas with a name, a company and a 64 x 64 PNG logo, drawn, and
// drawn and written as PNG; and one text layer with alpha, drawn once (one
// colour) and as the pair over black and white (a shadow).
#include "document/Composition.h"
#include "document/Design.h"
#include "document/DesignRendering.h"
#include "document/ImageExport.h"
#include "platform/files/IniFile.h"
#include "platform/writers/ImageWriters.h"

#include <QImage>
#include <QTemporaryDir>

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

const char* const BadgeText = "[canvas]\nWidth=640\nHeight=360\n[layers]\nCount=2\n"
                              "[text]\nText=Zo\u00EB \u00C5ngstr\u00F6m\n"
                              "[font]\nFont=DejaVu Sans\nSize=40\nBold=1\n"
                              "[color]\nTextColor=#1F2A44\nBackgroundColor=#FFFFFF\n"
                              "[layer1]\nAnchor=center\nX=320\nY=170\n"
                              "[layer2]\nKind=text\nAnchor=center\nX=320\nY=250\n"
                              "[layer2.text]\nText=Nordic Optics AB\n"
                              "[layer2.font]\nFont=DejaVu Sans\nSize=22\nBold=1\n"
                              "[layer2.color]\nTextColor=#5A6478\n"
                              "[layer3]\nKind=picture\nImage=logo.png\nWidth=64\nHeight=64\n"
                              "Anchor=top-left\nX=24\nY=24\n";

// The badge and the folder its logo is in, made once.
const TDesign& BadgeDesign(UnicodeString& File) {
    static QTemporaryDir Folder;
    static const TDesign Design = [] {
        QImage Logo(64, 64, QImage::Format_ARGB32);
        Logo.fill(qRgba(31, 42, 68, 255));
        Logo.save(Folder.filePath(QStringLiteral("logo.png")));
        TIniFile Ini;
        Ini.LoadFromText(FromUtf8(BadgeText));
        return TDesign::ReadComposition(Ini, "badge.tvn");
    }();
    File = Folder.filePath(QStringLiteral("badge.tvn")).toStdU16String();
    return Design;
}

void Badge(benchmark::State& State, bool Write) {
    UnicodeString File;
    const TDesign& Design = BadgeDesign(File);
    const TRenderSettings Settings{640, 360, aqNormal, 1, std::nullopt};
    for (auto _ : State) {
        TExportPicture Picture;
        DrawComposition(Design, File, Settings, false, Picture);
        if (Write) {
            const std::string Bytes = EncodePng(Picture.Opaque);
            benchmark::DoNotOptimize(Bytes.data());
            State.counters["bytes"] = double(Bytes.size());
        }
        benchmark::DoNotOptimize(Picture.Opaque.Width());
    }
}

void BM_CompositionBadge(benchmark::State& State) {
    Badge(State, false);
}
BENCHMARK(BM_CompositionBadge)->Unit(benchmark::kMillisecond);

void BM_CompositionBadgeAsPng(benchmark::State& State) {
    Badge(State, true);
}
BENCHMARK(BM_CompositionBadgeAsPng)->Unit(benchmark::kMillisecond);

// One text layer with alpha: argument 0 draws one colour (drawn once), 1 a
// shadow too (drawn over black and over white).
void BM_CompositionTextLayer(benchmark::State& State) {
    TDesign Design;
    Design.Text = u"Zo\u00EB \u00C5ngstr\u00F6m";
    Design.Font = u"DejaVu Sans";
    Design.Size = 40;
    Design.Bold = true;
    Design.Shadow = State.range(0) == 1;
    const TRenderSettings Settings{640, 360, aqNormal, 1, std::nullopt};
    const TSize Box = DesignTextBox(Design, Settings);
    const int32_t Pad = DrawingPad(Design, 1);
    for (auto _ : State) {
        const TRgbaImage Drawn = DrawTextWithAlpha(Design, nullptr, Settings, Box, Pad);
        benchmark::DoNotOptimize(Drawn.Pixels.data());
    }
}
BENCHMARK(BM_CompositionTextLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
