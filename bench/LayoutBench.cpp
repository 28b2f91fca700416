// Laid-out text: a three-line title of 90 characters at 72 pt on one straight
// line (0), on three lines (1) and on three lines bent on an arc (2); and long
// lines with letter spacing, drawn straight and laid out on an arc, at growing
// lengths.
#include "engine/TextEngine.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/text/Font.h"
#include "platform/text/TextBlock.h"

#include <benchmark/benchmark.h>

namespace {

void LaidOutTextOut(benchmark::State& State, const UnicodeString& Text, int32_t Size,
                    const TBlockLayout& Layout) {
    TBitmap Target;
    TCanvas& Canvas = Target.Canvas();
    Canvas.Font().SetName(u"Arial");
    Canvas.Font().SetSize(Size);
    Canvas.Font().SetColor(clBlack);
    TEffectDrawer Drawer(&Canvas);
    Drawer.SetQuality(aqNormal);
    TLineLayout& Lines = Drawer.Effect().LineLayout();
    Lines.SetLineSpacing(Layout.LineSpacing);
    Lines.SetLetterSpacing(Layout.LetterSpacing);
    Lines.SetArc(Layout.Arc);
    const TSize Box = Drawer.TextExtent(Text);
    Target.SetSize(Box.cx, Box.cy);
    for (auto _ : State) {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(clWhite);
        Canvas.FillRect(Rect(0, 0, Box.cx, Box.cy));
        Drawer.TextOut(0, 0, Text);
        benchmark::ClobberMemory();
    }
    State.counters["pixels"] = double(Box.cx) * Box.cy;
}

void BM_TitleLayout(benchmark::State& State) {
    const UnicodeString Lines[3] = {u"The Grand Opening of Our New", u"Bakery and Coffee House on",
                                    u"Maple Street, Saturday at Ten"};
    const bool Straight = State.range(0) == 0;
    UnicodeString Text;
    for (const UnicodeString& Line : Lines)
        Text += (Text.empty() ? u"" : Straight ? u" " : u"\n") + Line;
    TBlockLayout Layout;
    if (State.range(0) == 2)
        Layout.Arc = 60;
    LaidOutTextOut(State, Text, 72, Layout);
}
BENCHMARK(BM_TitleLayout)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LongSpacedLine(benchmark::State& State) {
    TBlockLayout Layout;
    Layout.LetterSpacing = 20;
    LaidOutTextOut(State, UnicodeString(size_t(State.range(0)), u'e'), 12, Layout);
}
BENCHMARK(BM_LongSpacedLine)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Laying out a long line on an arc, without drawing it (its box grows with the
// square of its length): the cost of shaping and placing each glyph.
void BM_LongArcLayout(benchmark::State& State) {
    TBlockLayout Layout;
    Layout.Arc = 360;
    TLogFont Font;
    Font.FaceName = u"Arial";
    Font.Height = -8;
    const UnicodeString Text(size_t(State.range(0)), u'e');
    for (auto _ : State)
        benchmark::DoNotOptimize(TextBlockExtentOf(Font, Text, Layout));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_LongArcLayout)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

} // namespace
