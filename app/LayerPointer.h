// TLayerPointer: selecting and moving layers on the canvas. A click selects
// the topmost shown layer under the pointer (by where it stands: its box, or
// what it draws), a drag moves it, the arrow keys nudge it by one canvas
// pixel and with Shift by ten. The selected layer's box is outlined on a
// layer of the screen over the canvas, so that it is never in a picture the
// canvas shows, exports or copies.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

class TCanvasView;
class QWidget;

class TLayerPointer : public QObject {
    Q_OBJECT
public:
    explicit TLayerPointer(TCanvasView& View);

    // Where each layer stands, in canvas pixels (layer 1 first), as last drawn.
    void SetBoxes(const QList<QRect>& Boxes);
    const QList<QRect>& Boxes() const { return FBoxes; }
    void SetSelected(int Index);
    // The outline on the screen, in the viewport's coordinates (empty: none).
    QRect Outline() const;
    // Whether a drag is under way.
    bool Dragging() const { return FDragging; }
    // The topmost shown layer at a canvas point, or -1.
    int LayerAt(QPoint CanvasPoint) const;

signals:
    // A click on layer Index (-1: on none).
    void Picked(int Index);
    // The pointer was pressed on the selected layer: a drag may follow.
    void Grabbed();
    // While dragging, the layer is By canvas pixels from where it stood;
    // Finished on release (with no offset after a press that did not drag).
    void Dragged(QPoint By, bool Finished);
    void Nudged(int Dx, int Dy);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPoint CanvasPoint(QPointF At) const;
    // Where layer Index stands now: as last drawn, moved by what was not drawn yet.
    QRect BoxNow(int Index) const;
    void Repaint();

    TCanvasView& FView;
    QWidget* FViewport;
    QWidget* FOverlay;
    QList<QRect> FBoxes;
    int FSelected = 0;
    // A drag: where it started (canvas pixels) and how far it has gone.
    bool FPressed = false;
    bool FDragging = false;
    QPoint FFrom;
    QPoint FBy;
    // How far layer FMovedIndex was moved (dragged or nudged) since the boxes
    // were drawn: the outline follows at once, before the drawing.
    int FMovedIndex = -1;
    QPoint FMoved;
};
