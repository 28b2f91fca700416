/*
 * Filters the events of a canvas view and its viewport, turning clicks, drags and arrow keys into
 * signals in canvas pixels. It edits no layer itself: whoever receives the signals changes the
 * design, and new boxes come back through SetBoxes. Until then the distance moved is kept apart
 * from the boxes, and BoxNow adds the two, so that the outline and the hit test agree. The
 * overlay, a child of the viewport, asks for the outline each time it paints.
 */
#include "app/LayerPointer.h"

#include "app/CanvasView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <cmath>

namespace {

// Paints the outline over the canvas and lets every event through to it.
class TOutlineOverlay : public QWidget {
public:
    TOutlineOverlay(QWidget* Parent, const TLayerPointer& Pointer)
        : QWidget(Parent), FPointer(Pointer) {
        setObjectName(QStringLiteral("LayerOutline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QRect Box = FPointer.Outline();
        if (Box.isEmpty())
            return;
        // Light and dark dashes, seen over any colour.
        QPainter Painter(this);
        // The half pixel centres the one-pixel pen on Box's outermost pixels.
        const QRectF Line = QRectF(Box).adjusted(0.5, 0.5, -0.5, -0.5);
        Painter.setPen(QPen(Qt::white, 1));
        Painter.drawRect(Line);
        QPen Dashes(QColor(0, 120, 215), 1, Qt::DashLine);
        Painter.setPen(Dashes);
        Painter.drawRect(Line);
    }

private:
    const TLayerPointer& FPointer;
};

} // namespace

// Owned by the view. Two filters are needed: mouse events go to the viewport, arrow keys to the
// view that has the focus. Zoom, canvas size and scrolling shift the outline without any layer
// changing, so each asks for a repaint.
TLayerPointer::TLayerPointer(TCanvasView& View)
    : QObject(&View), FView(View), FViewport(View.viewport()) {
    FOverlay = new TOutlineOverlay(View.viewport(), *this);
    FOverlay->setGeometry(View.viewport()->rect());
    FOverlay->show();
    View.setFocusPolicy(Qt::StrongFocus);
    View.viewport()->installEventFilter(this);
    View.installEventFilter(this);
    connect(&View, &TCanvasView::ZoomChanged, this, &TLayerPointer::Repaint);
    connect(&View, &TCanvasView::CanvasSizeChanged, this, &TLayerPointer::Repaint);
    connect(View.horizontalScrollBar(), &QScrollBar::valueChanged, this, &TLayerPointer::Repaint);
    connect(View.verticalScrollBar(), &QScrollBar::valueChanged, this, &TLayerPointer::Repaint);
}

void TLayerPointer::SetBoxes(const QList<QRect>& Boxes) {
    FBoxes = Boxes;
    // Drawn where it was moved to (a drag's pictures, drawn whole, are not
    // its end).
    if (!FDragging)
        FMoved = QPoint();
    Repaint();
}

QRect TLayerPointer::BoxNow(int Index) const {
    const QRect Box = FBoxes.value(Index);
    // An Index out of range gives an empty box. FBy counts only during a drag, as the release adds
    // it to FMoved: 2 pixels nudged and 30 dragged give 32 both before the release and after it.
    if (Box.isEmpty() || Index != FMovedIndex)
        return Box;
    return Box.translated(FMoved + (FDragging ? FBy : QPoint()));
}

void TLayerPointer::SetSelected(int Index) {
    FSelected = Index;
    Repaint();
}

void TLayerPointer::Repaint() {
    FOverlay->update();
}

QRect TLayerPointer::Outline() const {
    if (FSelected < 0 || FSelected >= FBoxes.size() || FBoxes[FSelected].isEmpty())
        return QRect();
    // With the canvas at (5, 5) and zoom 2, a box at (10, 20) of 100 by 50 covers screen pixels 25
    // to 224 across, and the outline runs from 24 to 225. QRect's bottom right is the last pixel
    // inside, hence the point added before scaling.
    const QRect Box = BoxNow(FSelected);
    const QRect Canvas = FView.CanvasRect();
    const double Zoom = FView.Zoom();
    const auto At = [&](QPoint Point) {
        return QPoint(Canvas.left() + int(std::lround(Point.x() * Zoom)),
                      Canvas.top() + int(std::lround(Point.y() * Zoom)));
    };
    // One pixel outside the box, so that the outline never hides its edge.
    return QRect(At(Box.topLeft()), At(Box.bottomRight() + QPoint(1, 1))).adjusted(-1, -1, 0, 0);
}

QPoint TLayerPointer::CanvasPoint(QPointF At) const {
    const QRect Canvas = FView.CanvasRect();
    const QPointF Point = (At - QPointF(Canvas.topLeft())) / FView.Zoom();
    // Rounded down, not towards zero: at zoom 2 a point one screen pixel left of the canvas is at
    // -0.5 and gives -1, where a plain cast would give 0 and hit the first column.
    return QPoint(int(std::floor(Point.x())), int(std::floor(Point.y())));
}

int TLayerPointer::LayerAt(QPoint CanvasPoint) const {
    for (int Index = int(FBoxes.size()) - 1; Index >= 0; --Index)
        if (const QRect Box = BoxNow(Index); !Box.isEmpty() && Box.contains(CanvasPoint))
            return Index;
    return -1;
}

bool TLayerPointer::eventFilter(QObject* Watched, QEvent* Event) {
    // Compared with the viewport kept from the start: events still reach
    // here while the view is being destroyed, when it is no view any more.
    if (Watched == FViewport) {
        switch (Event->type()) {
        case QEvent::Resize:
            FOverlay->setGeometry(FViewport->rect());
            break;
        case QEvent::MouseButtonPress: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            if (Mouse->button() != Qt::LeftButton)
                break;
            FView.setFocus(Qt::MouseFocusReason);
            const QPoint At = CanvasPoint(Mouse->position());
            const int Index = LayerAt(At);
            // The receiver may select the picked layer at once through SetSelected, so FSelected
            // is compared after the signal: one press can then select a layer and begin to drag
            // it.
            emit Picked(Index);
            // Only a layer under the pointer is dragged, never the background.
            FPressed = Index >= 0 && Index == FSelected;
            FFrom = At;
            FBy = QPoint();
            if (FPressed && FMovedIndex != Index) {
                FMovedIndex = Index;
                FMoved = QPoint();
            }
            if (FPressed)
                emit Grabbed();
            return true;
        }
        case QEvent::MouseMove: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            if (!FPressed || !(Mouse->buttons() & Qt::LeftButton))
                break;
            const QPoint By = CanvasPoint(Mouse->position()) - FFrom;
            // The threshold is in screen pixels: with a distance of 10 and zoom 4, 2 canvas pixels
            // (8) are still a click and 3 (12) a drag. Once begun, a drag goes on even back near
            // its start.
            if (!FDragging &&
                (By * FView.Zoom()).manhattanLength() < QApplication::startDragDistance())
                return true;
            FDragging = true;
            if (By != FBy) {
                FBy = By;
                Repaint();
                emit Dragged(FBy, false);
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(Event)->button() != Qt::LeftButton || !FPressed)
                break;
            FPressed = false;
            if (!FDragging) {
                emit Dragged(QPoint(), true);
                return true;
            }
            FDragging = false;
            // Added after FDragging is cleared and before the signal: a receiver that calls
            // SetBoxes at once must find the drag over and clear this distance, or it would be
            // added to boxes that already hold it.
            FMoved += FBy;
            emit Dragged(FBy, true);
            Repaint();
            return true;
        }
        default:
            break;
        }
        return false;
    }
    if (Watched == &FView && Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        const int Step = Key->modifiers() & Qt::ShiftModifier ? 10 : 1;
        // Qt sets the keypad modifier on arrow keys on macOS, so it is ignored; with Ctrl, Alt or
        // Meta the key goes on to the view.
        const Qt::KeyboardModifiers Others =
            Key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (Others != Qt::NoModifier)
            return false;
        QPoint By;
        switch (Key->key()) {
        case Qt::Key_Left:
            By = QPoint(-Step, 0);
            break;
        case Qt::Key_Right:
            By = QPoint(Step, 0);
            break;
        case Qt::Key_Up:
            By = QPoint(0, -Step);
            break;
        case Qt::Key_Down:
            By = QPoint(0, Step);
            break;
        default:
            return false;
        }
        if (FDragging) // the pointer has the layer
            return true;
        // The outline goes at once; the picture follows.
        if (FMovedIndex != FSelected) {
            FMovedIndex = FSelected;
            FMoved = QPoint();
        }
        FMoved += By;
        Repaint();
        emit Nudged(By.x(), By.y());
        return true;
    }
    return false;
}
