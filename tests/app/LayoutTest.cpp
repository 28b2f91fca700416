// The window's layout: it opens within the screen, frame and all; a style's
// check mark moves no tab; on a wide screen the canvas shows as large as it
// can beside or over the styles, every tab whole; the colour dialog leaves
// the preview in sight; the status bar's text is whole.
#include "WindowFixtures.h"

#include "app/DialogPlacement.h"
#include "app/ScreenFit.h"

#include <QCheckBox>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

TEST(ScreenFit, TheWindowAndItsFrameStayWithinTheAvailableArea) {
    const QMargins Frame(1, 24, 1, 1);
    const QSize Minimum(900, 620);
    const struct {
        const char* Name;
        QRect Window, Available, Fitted;
    } Cases[] = {
        // Taller than a 1280 x 720 screen: as tall as it allows, from its top.
        {"1280x720", {100, 60, 1143, 745}, {0, 0, 1280, 720}, {100, 24, 1143, 695}},
        // Hangs below 1366 x 768 with its frame: moved up and 2 px shorter.
        {"1366x768", {10, 40, 1143, 745}, {0, 0, 1366, 768}, {10, 24, 1143, 743}},
        // A panel at the top of the screen takes its share.
        {"panel", {0, 0, 1143, 745}, {0, 30, 1920, 1050}, {1, 54, 1143, 745}},
        // Off the right of a second screen: back on it.
        {"right", {3000, 100, 1143, 745}, {1920, 0, 1920, 1080}, {2696, 100, 1143, 745}},
        // Never below the window's minimum, its top-left corner in sight.
        {"small", {50, 50, 1143, 745}, {0, 0, 800, 600}, {1, 24, 900, 620}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TScreenFit::Fitted(Case.Window, Frame, Minimum, Case.Available), Case.Fitted)
            << Case.Name;
}

TEST(DialogPlacement, TheDialogLeavesThePictureInSight) {
    const QRect Available(0, 0, 1920, 1080);
    const QRect Picture(20, 60, 594, 165);
    const QSize Dialog(530, 420);
    // Room right of the window.
    EXPECT_EQ(PlaceBeside(Picture, QRect(10, 30, 1143, 745), Dialog, Available), QPoint(1153, 30));
    // The window fills the screen: where the picture is not, under a wide one.
    const QRect Full(0, 0, 1920, 1080);
    EXPECT_FALSE(QRect(PlaceBeside(Picture, Full, Dialog, Available), Dialog).intersects(Picture));
    const QRect Wide(20, 60, 1880, 165);
    EXPECT_EQ(PlaceBeside(Wide, Full, Dialog, Available), QPoint(20, 225));
    // A screen too small for any place: wholly on it, hiding the least.
    const QRect Tiny(0, 0, 700, 500);
    const QPoint Least = PlaceBeside(Picture, Full, Dialog, Tiny);
    EXPECT_TRUE(Tiny.contains(QRect(Least, Dialog)));
}

TEST_F(MainWindow, AStylesCheckMarkMovesNoTab) {
    Show();
    auto* Tabs = Form.findChild<QTabWidget*>("StylesTabs");
    ASSERT_NE(Tabs, nullptr);
    const auto Rects = [Tabs] {
        QList<QRect> Each;
        for (int Index = 0; Index < Tabs->count(); ++Index)
            Each << Tabs->tabBar()->tabRect(Index);
        return Each;
    };
    const QList<QRect> Before = Rects();
    const QString Title = Tabs->tabText(0);
    Form.findChild<QCheckBox*>("StrokeCheckBox")->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(Rects(), Before);
    EXPECT_EQ(Tabs->tabText(0), Title);
    EXPECT_FALSE(Tabs->tabToolTip(0).isEmpty()); // the mark is said, not only drawn
    EXPECT_TRUE(Tabs->tabToolTip(1).isEmpty());
}

// On a full-HD screen the canvas takes the arrangement it shows largest in: a
// tall canvas stands beside the styles, a wide one (a social card) over them,
// at more than twice the zoom it would have beside them; back to tall, back
// beside. The tabs are whole either way.
TEST_F(MainWindow, OnA1920By1080ScreenTheCanvasShowsLargestTheStylesTabsWhole) {
    Form.resize(1920, 1050);
    Show();
    auto* Work = Form.findChild<QSplitter*>("WorkArea");
    auto* Tabs = Form.findChild<QTabWidget*>("StylesTabs");
    ASSERT_NE(Work, nullptr);
    ASSERT_NE(Tabs, nullptr);
    Form.Canvas().SetCanvasSize(QSize(1200, 630));
    Settle();
    EXPECT_EQ(Work->orientation(), Qt::Vertical);
    EXPECT_GE(Form.Canvas().Zoom(), 0.8);
    Form.Canvas().SetCanvasSize(QSize(400, 1000));
    Settle();
    EXPECT_EQ(Work->orientation(), Qt::Horizontal);
    EXPECT_GE(Form.Canvas().Zoom(), 0.8);
    QTabBar& Bar = *Tabs->tabBar();
    EXPECT_EQ(Bar.count(), 6);
    EXPECT_TRUE(Form.rect().contains(QRect(Bar.mapTo(&Form, QPoint(0, 0)), Bar.size())));
    EXPECT_EQ(Bar.visibleRegion().boundingRect(), Bar.rect());
}

TEST_F(MainWindow, TheStatusBarHoldsItsTextWhole) {
    Show();
    auto* Bar = Form.findChild<QStatusBar*>("StatusBar");
    auto* Size = Form.findChild<QLabel*>("CanvasSize");
    ASSERT_NE(Bar, nullptr);
    ASSERT_NE(Size, nullptr);
    EXPECT_GE(Size->height(), Size->sizeHint().height());
    EXPECT_GE(Bar->height(), Bar->fontMetrics().height() + 2);
}
