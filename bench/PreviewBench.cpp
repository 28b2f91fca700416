// A whole preview rebuild as the window does it after a change: the label
// renders background, shadow, blurred text and gradient into its buffer.
#include "controls/EffectLabel.h"
#include "document/Design.h"
#include "document/DesignLabel.h"
#include "document/PanelSurface.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <latch>

namespace {

// The preview at high quality with a blurred shadow and a gradient, ready
// (its first rebuild done).
void SetUpShadowedGradient(TPanelSurface& Panel, TEffectLabel& Label) {
    Label.SetParent(&Panel);
    SetUpPreviewLabel(Label);
    Label.SetBounds(1, 1, 592, 163);
    Label.Effect().SetQuality(aqHigh);
    TTextEffect& Effect = Label.Effect().FontEffect();
    Effect.Shadow().SetEnabled(true);
    Effect.SetBlur(50);
    Effect.Gradual().SetEnabled(true);
    Label.PaintControl();
}

void BM_PreviewRebuildHigh(benchmark::State& State) {
    TPanelSurface Panel;
    TEffectLabel Label;
    SetUpShadowedGradient(Panel, Label);
    for (auto _ : State) {
        Label.RequestRefresh();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PreviewRebuildHigh)->Unit(benchmark::kMicrosecond);

// The same rebuild handed to a thread of Qt's pool, this thread waiting.
void BM_PreviewRebuildHighOnPool(benchmark::State& State) {
    TPanelSurface Panel;
    TEffectLabel Label;
    SetUpShadowedGradient(Panel, Label);
    for (auto _ : State) {
        std::latch Done{1};
        QThreadPool::globalInstance()->start([&] {
            Label.RequestRefresh();
            Done.count_down();
        });
        Done.wait();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PreviewRebuildHighOnPool)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The start-up design with all four styles on, at their start-up values.
void BM_PreviewRebuildAllStyles(benchmark::State& State) {
    TPanelSurface Panel;
    TEffectLabel Label;
    Label.SetParent(&Panel);
    SetUpPreviewLabel(Label);
    Label.SetBounds(1, 1, 592, 163);
    TDesign Design;
    Design.Stroke = Design.Glow = Design.InnerShadow = Design.Bevel = true;
    DesignToLabel(Design, Label);
    Label.PaintControl();
    for (auto _ : State) {
        Label.RequestRefresh();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PreviewRebuildAllStyles)->Unit(benchmark::kMicrosecond);

} // namespace
