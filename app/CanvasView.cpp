/*
 * Shows an image stretched to a canvas size and works out its zoom, position and scroll ranges.
 * Zoom gives the factor in force, fitted or fixed, and CanvasRect turns it and the scroll bars
 * into the rectangle that painting and zooming share. A change of size or zoom therefore updates
 * the scroll bars before that rectangle is read, then repaints and emits ZoomChanged. The image
 * comes from outside through SetPicture; DensityChanged tells its supplier to draw it again.
 */
#include "app/CanvasView.h"

#include <QAction>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The backdrop's margin around the canvas, so that its edges stay in sight.
constexpr int Margin = 8;
// Must stay in ascending order: NextStep searches it from either end, and its first and last
// entries are the limits of the zoom.
constexpr std::array ZoomSteps = {1 / 16.0, 1 / 8.0, 1 / 4.0, 1 / 3.0, 1 / 2.0, 2 / 3.0, 1.0,
                                  1.5,      2.0,     3.0,     4.0,     6.0,     8.0,     16.0};

// The usual sign of transparency: white and light grey squares of 8 pixels,
// fixed to the canvas's corner so that they scroll with it.
void PaintCheckerboard(QPainter& Painter, const QRect& Area) {
    constexpr int Square = 8;
    Painter.fillRect(Area, QColor(255, 255, 255));
    // Odd rows start one square further right: the row at 0 paints at 0, 16, 32 and the row at 8
    // at 8, 24, 40. The intersection trims squares that would cross the right or bottom edge.
    for (int Y = 0; Y < Area.height(); Y += Square)
        for (int X = ((Y / Square) % 2) * Square; X < Area.width(); X += 2 * Square)
            Painter.fillRect(
                QRect(Area.left() + X, Area.top() + Y, Square, Square).intersected(Area),
                QColor(204, 204, 204));
}

// The zoom step after Now in Direction (+1 in, -1 out), or Now at either end.
double NextStep(double Now, int Direction) {
    // The factor 1.001 keeps a zoom that differs from a step by rounding alone from finding that
    // same step again. A fitted zoom may lie between steps: from 0.6, in gives 2/3 and out gives
    // 1/2.
    if (Direction > 0) {
        const auto Next = std::find_if(ZoomSteps.begin(), ZoomSteps.end(),
                                       [Now](double Step) { return Step > Now * 1.001; });
        return Next != ZoomSteps.end() ? *Next : Now;
    }
    // Searched from the largest step down, so the first smaller one found is the nearest.
    const auto Next = std::find_if(ZoomSteps.rbegin(), ZoomSteps.rend(),
                                   [Now](double Step) { return Step < Now / 1.001; });
    return Next != ZoomSteps.rend() ? *Next : Now;
}

} // namespace

TCanvasView::TCanvasView(QWidget* Parent) : QAbstractScrollArea(Parent) {
    setObjectName(QStringLiteral("Canvas"));
    setFrameShape(QFrame::StyledPanel);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setBackgroundRole(QPalette::Dark);
    // Name is the stem of the action's object name, by which Action finds it. The first key is the
    // one the tool tip shows; Ctrl+= is a second key for zooming in because plus needs Shift on
    // many keyboards.
    const struct {
        const char* Name;
        QString Text;
        QList<QKeySequence> Keys;
        void (TCanvasView::*Run)();
    } Commands[] = {
        {"ZoomIn",
         tr("Zoom In"),
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &TCanvasView::ZoomIn},
        {"ZoomOut",
         tr("Zoom Out"),
         {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         &TCanvasView::ZoomOut},
        {"Fit", tr("Fit"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, &TCanvasView::Fit},
        {"ActualSize", tr("100 %"), {QKeySequence(Qt::CTRL | Qt::Key_1)}, &TCanvasView::ActualSize},
    };
    for (const auto& Command : Commands) {
        auto* Made = new QAction(Command.Text, this);
        Made->setObjectName(QLatin1String(Command.Name) + QStringLiteral("Action"));
        Made->setShortcuts(Command.Keys);
        Made->setShortcutContext(Qt::WindowShortcut);
        Made->setToolTip(QStringLiteral("%1 (%2)").arg(
            Command.Text, Command.Keys.constFirst().toString(QKeySequence::NativeText)));
        connect(Made, &QAction::triggered, this, Command.Run);
        // A shortcut works only once its action belongs to a widget; with the window context it
        // then answers wherever the focus is in the window.
        addAction(Made);
    }
    Action("Fit")->setToolTip(
        tr("Show the whole canvas, at 100 % when it fits (%1)")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_0).toString(QKeySequence::NativeText)));
}

// Gives null for a name that is not one of the commands.
QAction* TCanvasView::Action(const QString& Name) const {
    return findChild<QAction*>(Name + QStringLiteral("Action"), Qt::FindDirectChildrenOnly);
}

// Each side is at least 1, since FitZoom divides by them. Setting the present size again does
// nothing, so listeners that answer the signal by setting the size cannot loop.
void TCanvasView::SetCanvasSize(QSize Size) {
    Size = Size.expandedTo(QSize(1, 1));
    if (Size == FCanvasSize)
        return;
    FCanvasSize = Size;
    UpdateScrollBars();
    viewport()->update();
    updateGeometry();
    emit CanvasSizeChanged(Size);
    emit ZoomChanged(Zoom());
}

// The picture's own size does not change the canvas: paintEvent stretches it to CanvasRect.
void TCanvasView::SetPicture(const QImage& Picture) {
    FPicture = Picture;
    viewport()->update();
    emit PictureShown();
}

void TCanvasView::SetBareColor(const QColor& Color) {
    FBareColor = Color;
    viewport()->update();
}

// The tighter side decides. In a viewport of 616 x 400 the margins leave 600 x 384, so a 1200 x
// 630 canvas gets the smaller of 0.5 and about 0.61, which is 0.5. A 592 x 163 canvas would get
// about 1.01 and is held at 1.
double TCanvasView::FitZoom() const {
    const QSize Room = viewport()->size() - QSize(2 * Margin, 2 * Margin);
    return std::clamp(std::min(double(Room.width()) / FCanvasSize.width(),
                               double(Room.height()) / FCanvasSize.height()),
                      ZoomSteps.front(), 1.0);
}

double TCanvasView::Zoom() const {
    return FFitted ? FitZoom() : FZoom;
}

// The old zoom and rectangle are read before FFitted and FZoom change, as both are computed from
// them.
void TCanvasView::SetZoom(double Factor, QPointF At) {
    const double Was = Zoom();
    const QRect Before = CanvasRect();
    const QPointF Point = (At - QPointF(Before.topLeft())) / Was; // canvas coordinates
    FFitted = false;
    FZoom = std::clamp(Factor, ZoomSteps.front(), ZoomSteps.back());
    // The ranges must be those of the new zoom before the bars are moved, or setValue would clamp
    // to the old ones.
    UpdateScrollBars();
    // Scrolled so that the point under At stays there.
    const QRect After = CanvasRect();
    // How far the point has drifted from At. With the canvas at 8, At at 108 and zoom 1, the point
    // is 100; at zoom 2 and the bar at 0 it lies at 208, so the bar moves on by 100 and brings it
    // back to 108.
    const QPointF Moved = QPointF(After.topLeft()) + Point * FZoom - At;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(Moved.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(Moved.y())));
    viewport()->update();
    emit ZoomChanged(Zoom());
}

void TCanvasView::ZoomIn() {
    SetZoom(NextStep(Zoom(), +1), QRectF(viewport()->rect()).center());
}

void TCanvasView::ZoomOut() {
    SetZoom(NextStep(Zoom(), -1), QRectF(viewport()->rect()).center());
}

// FZoom keeps its value but is not read while fitted; the next SetZoom replaces it.
void TCanvasView::Fit() {
    FFitted = true;
    UpdateScrollBars();
    viewport()->update();
    emit ZoomChanged(Zoom());
}

void TCanvasView::ActualSize() {
    SetZoom(1.0, QRectF(viewport()->rect()).center());
}

QRect TCanvasView::CanvasRect() const {
    const double Factor = Zoom();
    const QSize Shown(int(std::lround(FCanvasSize.width() * Factor)),
                      int(std::lround(FCanvasSize.height() * Factor)));
    const QSize Room = viewport()->size();
    // Works on one axis: centred when the length and both margins fit, else placed by its scroll
    // bar. A length of 500 in 600 starts at 50; a length of 1000 with the bar at 100 starts at
    // -92.
    const auto Place = [](int Length, int Space, const QScrollBar* Bar) {
        return Length + 2 * Margin <= Space ? (Space - Length) / 2 : Margin - Bar->value();
    };
    return QRect(QPoint(Place(Shown.width(), Room.width(), horizontalScrollBar()),
                        Place(Shown.height(), Room.height(), verticalScrollBar())),
                 Shown);
}

// The range covers what does not fit, margins included. A shown width of 1000 in a room of 600
// gives 0 to 416; at 416 the canvas ends at 592, leaving the margin of 8 in sight.
void TCanvasView::UpdateScrollBars() {
    const double Factor = Zoom();
    const QSize Whole(int(std::lround(FCanvasSize.width() * Factor)) + 2 * Margin,
                      int(std::lround(FCanvasSize.height() * Factor)) + 2 * Margin);
    const QSize Room = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, Whole.width() - Room.width()));
    horizontalScrollBar()->setPageStep(Room.width());
    verticalScrollBar()->setRange(0, std::max(0, Whole.height() - Room.height()));
    verticalScrollBar()->setPageStep(Room.height());
}

void TCanvasView::paintEvent(QPaintEvent*) {
    QPainter Painter(viewport());
    Painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const QRect Area = CanvasRect();
    if (FPicture.isNull()) {
        Painter.fillRect(Area, FBareColor);
        return;
    }
    if (FPicture.hasAlphaChannel())
        PaintCheckerboard(Painter, Area);
    // Scaled down smoothly; scaled up, each pixel stays a sharp square.
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, Zoom() < 1.0);
    // Stretched to the canvas's rectangle, so a picture drawn at twice the density lands at the
    // same size with finer detail.
    Painter.drawImage(Area, FPicture);
}

bool TCanvasView::event(QEvent* Event) {
    // Qt 6.6 says a density change in its own event; earlier ones send every
    // widget a screen change when its window moves to another screen.
    bool Moved = Event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    Moved = Moved || Event->type() == QEvent::DevicePixelRatioChange;
#endif
    const bool Handled = QAbstractScrollArea::event(Event);
    // A picture drawn for this density is kept (a fractional one is always
    // drawn again: it was drawn at the next whole scale).
    if (Moved && (FPicture.isNull() || FPicture.devicePixelRatio() != devicePixelRatioF()))
        emit DensityChanged();
    return Handled;
}

void TCanvasView::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
    // Only a fitted zoom depends on the viewport's size; a fixed one is unchanged by a resize.
    if (FFitted)
        emit ZoomChanged(Zoom());
}

void TCanvasView::wheelEvent(QWheelEvent* Event) {
    if (!(Event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(Event);
        return;
    }
    // A purely sideways turn has no vertical angle and leaves the zoom alone. Otherwise the point
    // under the pointer stays in place.
    if (const int Turn = Event->angleDelta().y(); Turn != 0)
        SetZoom(NextStep(Zoom(), Turn > 0 ? +1 : -1), Event->position());
    Event->accept();
}

void TCanvasView::scrollContentsBy(int, int) {
    // CanvasRect reads the bars on each paint, so a scroll needs just a repaint.
    viewport()->update();
}

QSize TCanvasView::sizeHint() const {
    // The canvas at 100 % where that is not very large; the view grows as the window does.
    const int Frame = 2 * frameWidth();
    // The starting canvas of 592 x 163 asks for 608 x 179 plus the frame; one of 1200 x 630 is
    // held to 640 x 400.
    return (FCanvasSize + QSize(2 * Margin + Frame, 2 * Margin + Frame)).boundedTo(QSize(640, 400));
}

QSize TCanvasView::minimumSizeHint() const {
    return QSize(160, 90);
}
