// The canvas at the centre of the window: its zoom, its checkerboard, its
// size, and its pictures drawn away from the window's thread.
#include "WindowFixtures.h"

#include "app/CanvasArea.h"
#include "app/CanvasView.h"
#include "app/PreviewDrawer.h"

#include <QAction>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A view of a fixed size, shown, its viewport's pixels at hand.
class CanvasView : public testing::Test {
protected:
    CanvasView() {
        View.resize(420, 300);
        View.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
    QImage Screen() {
        return View.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TCanvasView View;
};

} // namespace

TEST_F(CanvasView, FitsWhenLargerAndShowsAtOneHundredPercentOtherwise) {
    // 592 pixels do not fit a view of about 400: scaled down, no scrolling.
    ASSERT_TRUE(View.Fitted());
    EXPECT_LT(View.Zoom(), 1.0);
    EXPECT_LE(View.CanvasRect().width(), View.viewport()->width());
    EXPECT_EQ(View.horizontalScrollBar()->maximum(), 0);

    // 100 %: larger than the view, so it scrolls, and the canvas moves with it.
    View.ActualSize();
    EXPECT_FALSE(View.Fitted());
    EXPECT_EQ(View.Zoom(), 1.0);
    EXPECT_EQ(View.CanvasRect().width(), 592);
    ASSERT_GT(View.horizontalScrollBar()->maximum(), 0);
    const int Left = View.CanvasRect().left();
    View.horizontalScrollBar()->setValue(View.horizontalScrollBar()->value() + 50);
    EXPECT_EQ(View.CanvasRect().left(), Left - 50);

    // Zoomed by steps, each way, and back to fit.
    View.ZoomIn();
    EXPECT_EQ(View.Zoom(), 1.5);
    View.ZoomOut();
    View.ZoomOut();
    EXPECT_NEAR(View.Zoom(), 2 / 3.0, 1e-9);
    View.Fit();
    EXPECT_TRUE(View.Fitted());
    EXPECT_EQ(View.horizontalScrollBar()->maximum(), 0);

    // A canvas smaller than the view is never enlarged to fit: 100 %, centred.
    View.SetCanvasSize(QSize(100, 50));
    EXPECT_EQ(View.Zoom(), 1.0);
    EXPECT_EQ(View.CanvasRect().center(), View.viewport()->rect().center());
}

TEST_F(CanvasView, TheKeysAndTheWheelZoom) {
    QSignalSpy Zoomed(&View, &TCanvasView::ZoomChanged);
    View.activateWindow();
    View.setFocus();
    const struct {
        QKeySequence Key;
        double Zoom;
    } Keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_1), 1.0},
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1.5},
                {QKeySequence(Qt::CTRL | Qt::Key_Equal), 2.0},
                {QKeySequence(Qt::CTRL | Qt::Key_Minus), 1.5},
                {QKeySequence(Qt::CTRL | Qt::Key_0), -1}};
    for (const auto& [Key, Zoom] : Keys) {
        QTest::keySequence(&View, Key);
        if (Zoom > 0) {
            EXPECT_EQ(View.Zoom(), Zoom) << Key.toString().toStdString();
        } else {
            EXPECT_TRUE(View.Fitted());
        }
    }
    EXPECT_EQ(Zoomed.count(), int(std::size(Keys)));

    // Ctrl and the wheel zoom about the pointer; the wheel alone scrolls.
    View.SetCanvasSize(QSize(800, 600));
    View.ActualSize();
    const QPointF At(100, 100);
    const auto Turn = [&](int Delta, Qt::KeyboardModifiers Modifiers) {
        QWheelEvent Wheel(At, View.viewport()->mapToGlobal(At), QPoint(), QPoint(0, Delta),
                          Qt::NoButton, Modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View.viewport(), &Wheel);
    };
    const QPointF Under = (At - QPointF(View.CanvasRect().topLeft())) / View.Zoom();
    Turn(120, Qt::ControlModifier);
    EXPECT_EQ(View.Zoom(), 1.5);
    const QPointF Still = (At - QPointF(View.CanvasRect().topLeft())) / View.Zoom();
    EXPECT_NEAR(Still.x(), Under.x(), 1.0);
    EXPECT_NEAR(Still.y(), Under.y(), 1.0);
    Turn(-120, Qt::ControlModifier);
    EXPECT_EQ(View.Zoom(), 1.0);
    const int Top = View.verticalScrollBar()->value();
    Turn(-120, Qt::NoModifier);
    EXPECT_EQ(View.Zoom(), 1.0);
    EXPECT_GT(View.verticalScrollBar()->value(), Top);
}

TEST_F(CanvasView, TheCheckerboardShowsOnlyWhereThePictureIsTransparent) {
    View.SetCanvasSize(QSize(64, 32));
    // Left half clear, right half opaque red.
    QImage Picture(64, 32, QImage::Format_RGBA8888);
    Picture.fill(Qt::transparent);
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 32; X < 64; ++X)
            Picture.setPixelColor(X, Y, Qt::red);
    const QColor Light(255, 255, 255), Dark(204, 204, 204);
    const QRgb Backdrop = View.palette().color(QPalette::Dark).rgb();
    for (const bool Clear : {true, false}) {
        View.SetPicture(Clear ? Picture : Picture.convertToFormat(QImage::Format_RGB32));
        const QImage Seen = Screen();
        // Read in logical pixels, whatever the screen's density.
        const qreal Ratio = Seen.devicePixelRatio();
        const auto At = [&](QPoint Point) {
            return Seen.pixel((QPointF(View.CanvasRect().topLeft() + Point) * Ratio).toPoint());
        };
        // Two squares side by side in the clear half, the red half, and around the canvas.
        const QRgb First = At(QPoint(4, 4)), Second = At(QPoint(12, 4));
        if (Clear) {
            EXPECT_EQ(First, Dark.rgb());
            EXPECT_EQ(Second, Light.rgb());
        } else { // an opaque picture: black where it has no colour, no squares
            EXPECT_EQ(First, qRgb(0, 0, 0));
            EXPECT_EQ(Second, qRgb(0, 0, 0));
        }
        EXPECT_EQ(At(QPoint(40, 10)), qRgb(255, 0, 0));
        EXPECT_EQ(At(QPoint(-3, -3)), Backdrop);
    }
}

TEST_F(CanvasView, TheSizeListSetsTheCanvasAndFollowsIt) {
    TCanvasArea Area;
    TCanvasView& Canvas = Area.View();
    auto* List = Area.findChild<QComboBox*>("CanvasSizeList");
    auto* Width = Area.findChild<QSpinBox*>("CanvasWidthSpinEdit");
    auto* Height = Area.findChild<QSpinBox*>("CanvasHeightSpinEdit");
    ASSERT_TRUE(List && Width && Height);
    QSignalSpy Sized(&Canvas, &TCanvasView::CanvasSizeChanged);
    const QSize Presets[] = {{592, 163}, {1200, 630}, {1280, 720}, {1080, 1080}, {800, 400}};
    for (int I = std::size(Presets) - 1; I >= 0; --I) {
        List->setCurrentIndex(I);
        EXPECT_EQ(Canvas.CanvasSize(), Presets[I]);
    }
    EXPECT_EQ(Sized.count(), int(std::size(Presets))); // the preview's size was first
    List->setCurrentIndex(List->count() - 1);          // Custom: the sides typed
    Width->setValue(300);
    Height->setValue(200);
    EXPECT_EQ(Canvas.CanvasSize(), QSize(300, 200));
    // A size set from elsewhere (a design's canvas) shows in the list.
    List->setCurrentIndex(0);
    Canvas.SetCanvasSize(QSize(800, 400));
    EXPECT_EQ(List->currentIndex(), 4);
    Canvas.SetCanvasSize(QSize(640, 480));
    EXPECT_EQ(List->currentIndex(), List->count() - 1);
    EXPECT_EQ(Width->value(), 640);
    EXPECT_EQ(Height->value(), 480);
}

// Requests made while a picture is drawn replace one another: the newest is
// answered, whatever the timing, and its picture, what drawing it alone gives,
// is the last shown. A stale picture that a worker finished first may show
// before it (a dragged layer moves meanwhile), but never after it: with two
// workers, at most the first request, one between and the newest are drawn.
TEST(PreviewDrawer, TheNewestRequestWinsAndOlderPicturesAreDropped) {
    TPreviewDrawer Drawer;
    QSignalSpy Drawn(&Drawer, &TPreviewDrawer::Drawn);
    QSignalSpy Failed(&Drawer, &TPreviewDrawer::Failed);
    QSignalSpy Answered(&Drawer, &TPreviewDrawer::Answered);
    TPreviewDrawer::TRequest Request;
    Request.Design.Blur = 40; // a while to draw
    Request.Design.Shadow = true;
    for (const char* Text : {"First", "Second", "Third", "Last"}) {
        Request.Design.Text = QString::fromLatin1(Text).toStdU16String();
        Drawer.Request(Request);
        EXPECT_FALSE(Drawer.Settled());
    }
    ASSERT_TRUE(Answered.wait(60000));
    EXPECT_TRUE(Drawer.Settled());
    ASSERT_GE(Drawn.count(), 1);
    EXPECT_LE(Drawn.count(), 3);
    EXPECT_EQ(Failed.count(), 0);
    EXPECT_EQ(Drawn.last().at(0).value<QImage>(), TPreviewDrawer::Draw(Request));
    const int Shown = int(Drawn.count());

    // A design the engine refuses is answered with its reason.
    Request.Design.Size = 200;
    Request.Design.Text = std::u16string(20000, u'W');
    Drawer.Request(Request);
    ASSERT_TRUE(Answered.wait(60000));
    ASSERT_EQ(Failed.count(), 1);
    EXPECT_EQ(Failed.at(0).at(0).toString(), "The text is too large to draw at this size.");
    EXPECT_EQ(Drawn.count(), Shown);
}

// The window's canvas follows its size list, and typing does not wait for
// the drawing: the changes are requested at once and the newest is shown.
TEST_F(MainWindow, TheCanvasTakesItsSizeAndShowsTheNewestDesign) {
    Show();
    Form.findChild<QComboBox*>("CanvasSizeList")->setCurrentIndex(1);
    Settle();
    EXPECT_EQ(Shown().size(), QSize(1200, 630) * Shown().devicePixelRatio());
    EXPECT_EQ(Label->ClientWidth(), 1200);
    EXPECT_EQ(Form.findChild<QLabel*>("CanvasSize")->text(), "1200 \u00d7 630 pixels");

    for (const char* Text : {"One", "Two", "Three"})
        Ui.TextEdit->setText(Text);
    Settle();
    TPreviewDrawer::TRequest Newest;
    Newest.Design = Form.DesignFromControls();
    Newest.Settings.Width = 1200;
    Newest.Settings.Height = 630;
    Newest.Settings.Scale = int(Shown().devicePixelRatio());
    EXPECT_EQ(Shown(), TPreviewDrawer::Draw(Newest));
    EXPECT_EQ(Form.Canvas().Action("Fit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
}

// Moved to a screen of another density, the canvas is drawn again for it; a
// screen of the density its picture was drawn for draws nothing again.
TEST_F(MainWindow, TheCanvasIsDrawnAgainOnAScreenOfAnotherDensity) {
    Show();
    Settle();
    const qreal Ratio = Form.Canvas().devicePixelRatioF();
    QEvent Moved(QEvent::ScreenChangeInternal);
    const uint64_t Before = Form.Drawer().Requests();
    QCoreApplication::sendEvent(&Form.Canvas(), &Moved);
    EXPECT_EQ(Form.Drawer().Requests(), Before);

    // As if the picture had been drawn on a screen twice as dense.
    QImage Denser = Shown().scaled(Shown().size() * 2);
    Denser.setDevicePixelRatio(Ratio * 2);
    Form.Canvas().SetPicture(Denser);
    QCoreApplication::sendEvent(&Form.Canvas(), &Moved);
    EXPECT_EQ(Form.Drawer().Requests(), Before + 1);
    Settle();
    EXPECT_EQ(Shown().devicePixelRatio(), Ratio);
    EXPECT_EQ(Shown().size(), Form.Canvas().CanvasSize() * Ratio);
}
