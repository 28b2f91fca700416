// A layer moved over the rest of its composition drawn once: at each move the
// canvas shows what a whole drawing of the moved design shows (to a rounding),
// at 1x and 2x, for the layers whose pixels make that hard (cut at a shrink
// box, on an arc, hidden, over a transparent canvas, moved off the canvas);
// a zoom during the move draws them again at its scale; a design it cannot
// move apart is left to whole drawings.
#include "app/LayerDrag.h"
#include "app/CanvasView.h"
#include "app/LayerStack.h"
#include "app/PreviewDrawer.h"
#include "document/Composition.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {

// Layer 1 at the top, the layer moved (layer 2) over it, and a wide text
// over both, on a 300 x 160 canvas.
TDesign Card(const std::function<void(TDesign& Whole, TDesign& Moved)>& Change) {
    TDesign Whole;
    Whole.Text = u"Ada Lovelace";
    Whole.Size = 30;
    Whole.CanvasWidth = 300;
    Whole.CanvasHeight = 160;
    Whole.BackgroundColor = TColor(0x60C0F0);
    Whole.Anchor = anTop;
    Whole.Y = 10;
    TDesign Moved;
    Moved.Text = u"Analytical";
    Moved.Size = 26;
    Moved.Shadow = true;
    Moved.X = 120;
    Moved.Y = 90;
    TDesign Over;
    Over.Text = u"Engine over all";
    Over.Size = 22;
    Over.Anchor = anLeft;
    Over.X = 10;
    Over.Y = 100;
    Change(Whole, Moved);
    Whole.Layers = {Moved, Over};
    return Whole;
}

struct TCase {
    const char* Name;
    std::function<void(TDesign& Whole, TDesign& Moved)> Change;
};

const TCase Cases[] = {
    {"a text", [](TDesign&, TDesign&) {}},
    {"over a transparent canvas", [](TDesign& Whole, TDesign&) { Whole.Transparent = true; }},
    {"cut at its shrink box",
     [](TDesign&, TDesign& Moved) {
         Moved.BoxWidth = 60, Moved.BoxHeight = 24, Moved.Shrink = true, Moved.MinSize = 20;
     }},
    {"on an arc anchored at its centre",
     [](TDesign&, TDesign& Moved) { Moved.Arc = 140, Moved.Anchor = anArcCentre; }},
    {"hidden", [](TDesign&, TDesign& Moved) { Moved.Hidden = true; }},
};

// The largest difference of a channel between two pictures of one size,
// both premultiplied (so that a clear pixel's colour does not count).
int Difference(const QImage& One, const QImage& Other) {
    const QImage A = One.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage B = Other.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (A.size() != B.size())
        return 256;
    int Largest = 0;
    for (int Y = 0; Y < A.height(); ++Y) {
        const auto* RowA = reinterpret_cast<const QRgb*>(A.constScanLine(Y));
        const auto* RowB = reinterpret_cast<const QRgb*>(B.constScanLine(Y));
        for (int X = 0; X < A.width(); ++X)
            Largest = std::max({Largest, std::abs(qRed(RowA[X]) - qRed(RowB[X])),
                                std::abs(qGreen(RowA[X]) - qGreen(RowB[X])),
                                std::abs(qBlue(RowA[X]) - qBlue(RowB[X])),
                                std::abs(qAlpha(RowA[X]) - qAlpha(RowB[X]))});
    }
    return Largest;
}

TPreviewDrawer::TRequest Request(const TDesign& Design, int Scale) {
    TPreviewDrawer::TRequest Made{Design, nullptr, {}};
    Made.Settings.Width = Design.CanvasWidth;
    Made.Settings.Height = Design.CanvasHeight;
    Made.Settings.Scale = Scale;
    return Made;
}

class LayerDrag : public testing::Test {
protected:
    // Waits until the canvas shows the parts.
    void WaitForParts() {
        if (Drag.Showing())
            return;
        QSignalSpy Shown(&View, &TCanvasView::PictureShown);
        ASSERT_TRUE(Shown.wait(60000)) << "the parts were never drawn";
        ASSERT_TRUE(Drag.Showing());
    }

    TCanvasView View;
    TPreviewDrawer Drawer;
    TLayerDrag Drag{View, Drawer};
};

TEST_F(LayerDrag, EachMoveShowsWhatTheMovedDesignDraws) {
    const QSize Canvas(300, 160);
    for (const TCase& Case : Cases)
        for (const int Scale : {1, 2}) {
            SCOPED_TRACE(std::string(Case.Name) + " at " + std::to_string(Scale) + "x");
            const TDesign Base = Card(Case.Change);
            ASSERT_TRUE(Drag.Begin(Request(Base, Scale), 1, Canvas));
            // Across the text over it, back, and half off the canvas's left edge.
            for (const QPoint By : {QPoint(37, -21), QPoint(-45, 13), QPoint(-200, 40)}) {
                const TDesign Moved = TLayerStack::Dragged(Base, 1, By.x(), By.y(), Canvas);
                ASSERT_TRUE(Drag.Show(Moved));
                WaitForParts();
                const QImage Whole = TPreviewDrawer::Draw(Request(Moved, Scale));
                EXPECT_EQ(View.Picture().devicePixelRatio(), Scale);
                EXPECT_EQ(View.Picture().hasAlphaChannel(), Base.Transparent);
                EXPECT_LE(Difference(View.Picture(), Whole), 2) << By.x() << "," << By.y();
            }
            // Another change than the layer's place is no move.
            TDesign Edited = Base;
            Edited.Layers[1].Text = u"Edited";
            EXPECT_FALSE(Drag.Show(Edited));
            Drag.End();
            EXPECT_FALSE(Drag.Active());
        }
}

// Zoomed in while moving, the parts are drawn again at the finer scale; the
// layer stays where the pointer put it.
TEST_F(LayerDrag, AZoomDuringTheMoveDrawsThePartsAgainAtItsScale) {
    const QSize Canvas(300, 160);
    const TDesign Base = Card([](TDesign&, TDesign&) {});
    const TDesign Moved = TLayerStack::Dragged(Base, 1, 25, 15, Canvas);
    ASSERT_TRUE(Drag.Begin(Request(Base, 1), 1, Canvas));
    ASSERT_TRUE(Drag.Show(Moved));
    WaitForParts();
    ASSERT_EQ(View.Picture().devicePixelRatio(), 1);
    Drag.Rescale(2);
    QSignalSpy Shown(&View, &TCanvasView::PictureShown);
    ASSERT_TRUE(Shown.wait(60000));
    EXPECT_EQ(View.Picture().devicePixelRatio(), 2);
    EXPECT_LE(Difference(View.Picture(), TPreviewDrawer::Draw(Request(Moved, 2))), 2);
}

TEST_F(LayerDrag, ALayerThatCannotBeMovedApartIsLeftToWholeDrawings) {
    // Layer 1 unplaced fills the canvas as the preview draws it; placed, not.
    TDesign Unplaced = Card([](TDesign& Whole, TDesign&) {
        Whole.Anchor = anCentre, Whole.X = Whole.Y = TDesign::Centred;
    });
    EXPECT_FALSE(Drag.Begin(Request(Unplaced, 1), 0, QSize(300, 160)));
    EXPECT_FALSE(Drag.Active());
    EXPECT_FALSE(Drag.Show(TLayerStack::Dragged(Unplaced, 0, 5, 5, QSize(300, 160))));
    // A design that is no composition.
    TDesign Plain;
    EXPECT_FALSE(Drag.Begin(Request(Plain, 1), 0, QSize(300, 160)));
    // Its layers above it move apart all the same.
    EXPECT_TRUE(Drag.Begin(Request(Unplaced, 1), 2, QSize(300, 160)));
    Drag.End();
}

} // namespace
