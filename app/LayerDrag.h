// TLayerDrag: a layer moved on the canvas (dragged, or nudged by the arrow
// keys) without drawing the composition again at every move. What lies below
// the layer, the layer's own pixels and what lies above it are drawn once,
// when the move begins; each move then puts the layer's pixels at their new
// place between the two, so that the canvas keeps up with the pointer at any
// scale. The end of the move asks for the exact picture, so that the canvas
// at rest is what the renderer draws.
#pragma once

#include "app/PreviewDrawer.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <cstdint>
#include <optional>

class TCanvasView;

class TLayerDrag : public QObject {
    Q_OBJECT
public:
    TLayerDrag(TCanvasView& View, TPreviewDrawer& Drawer, QObject* Parent = nullptr);

    // Begins moving layer Index of Request's design as it stands (its
    // parts are drawn meanwhile); Canvas is the size the canvas shows.
    // False, and no move under way, when the layer cannot be drawn apart:
    // the moves are then drawn whole.
    bool Begin(TPreviewDrawer::TRequest Request, int Index, QSize Canvas);
    // Draws the parts again at Scale (the zoom changed while moving); the
    // canvas shows the older ones meanwhile.
    void Rescale(int Scale);
    // Whether a move is under way.
    bool Active() const { return FActive; }
    // Whether the canvas shows the parts (they were drawn); tests wait for it.
    bool Showing() const { return FShowing; }
    // Whether a move ended by EndAfter waits for its rest.
    bool Resting() const { return FRest.isActive(); }
    // Shows Design on the canvas when it is the begun one with the layer
    // moved alone, and says so; false for any other design.
    bool Show(const TDesign& Design);
    // Ends the move in Delay milliseconds unless another move comes first
    // (the arrow keys' repeats); then says Rested.
    void EndAfter(int Delay);
    // Ends the move: the next picture the canvas shows is drawn whole.
    void End();

signals:
    // A move ended by EndAfter: the design is to be drawn whole.
    void Rested();
    // The parts could not be drawn: the moved Design is to be drawn whole.
    void Refused(const TDesign& Design);

private:
    void PartsDrawn(uint64_t Serial, const std::optional<TPreviewDrawer::TParts>& Parts);
    // The canvas's picture with the layer By canvas pixels from where it stood.
    void ShowFrame();

    TCanvasView& FView;
    TPreviewDrawer& FDrawer;
    QTimer FRest;
    bool FActive = false;
    bool FShowing = false;
    uint64_t FSerial = 0;
    TPreviewDrawer::TRequest FRequest;
    TDesign FBase;
    // A design whose parts could not be drawn: its moves are drawn whole.
    std::optional<TDesign> FRefused;
    int FIndex = 0;
    QSize FCanvas;
    // The newest design shown, and its layer's offset.
    TDesign FLast;
    QPoint FBy;
    std::optional<TPreviewDrawer::TParts> FParts;
    // Two frames in turn, so that the one the canvas holds is never painted
    // over; each knows where its layer's pixels were put (device pixels).
    QImage FFrames[2];
    QRect FPut[2];
    int FNext = 0;
};
