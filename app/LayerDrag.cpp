/*
 * Runs a move in stages: Begin requests the parts, Show records each new offset, PartsDrawn
 * receives the parts and ShowFrame composes them for the view. Show may come before the parts do;
 * the latest offset is then drawn when they arrive. FSerial ties an answer to the newest request,
 * and End drops the parts and frames, whether the move finished, was refused or gives way to a new
 * one.
 */
#include "app/LayerDrag.h"

#include "app/CanvasView.h"
#include "app/LayerStack.h"

#include <QPainter>

namespace {

// The box around both; either may be empty.
QRect Joined(const QRect& One, const QRect& Other) {
    return One.isEmpty() ? Other : Other.isEmpty() ? One : One.united(Other);
}

} // namespace

TLayerDrag::TLayerDrag(TCanvasView& View, TPreviewDrawer& Drawer, QObject* Parent)
    : QObject(Parent), FView(View), FDrawer(Drawer) {
    FRest.setSingleShot(true);
    connect(&FRest, &QTimer::timeout, this, [this] {
        End();
        emit Rested();
    });
    connect(&Drawer, &TPreviewDrawer::PartsDrawn, this, &TLayerDrag::PartsDrawn);
}

bool TLayerDrag::Begin(TPreviewDrawer::TRequest Request, int Index, QSize Canvas) {
    End();
    if (!TPreviewDrawer::CanDrawParts(Request, Index) || (FRefused && *FRefused == Request.Design))
        return false;
    FActive = true;
    FBase = Request.Design;
    FLast = FBase;
    FIndex = Index;
    FCanvas = Canvas;
    FBy = QPoint();
    // A picture drawn before the move would show the layer where it stood.
    FDrawer.SkipPending();
    FRequest = std::move(Request);
    FSerial = FDrawer.RequestParts(FRequest, Index);
    return true;
}

void TLayerDrag::Rescale(int Scale) {
    if (!FActive || FRequest.Settings.Scale == Scale)
        return;
    FRequest.Settings.Scale = Scale;
    // The new serial makes PartsDrawn ignore an answer still on its way for the old scale.
    FSerial = FDrawer.RequestParts(FRequest, FIndex);
}

bool TLayerDrag::Show(const TDesign& Design) {
    if (!FActive)
        return false;
    FRest.stop();
    QPoint By;
    if (!(Design == FBase)) {
        // The only change the parts can show: the layer's anchor moved.
        const TDesign& Was = TLayerStack::LayerOf(FBase, FIndex);
        const TDesign& Now = TLayerStack::LayerOf(Design, FIndex);
        // A centred anchor counts as half the canvas: on a width of 592, going from centred to 300
        // gives an offset of 4.
        const auto Where = [](int32_t At, int Centre) {
            return At == TDesign::Centred ? Centre : At;
        };
        By = QPoint(Now.X - Where(Was.X, FCanvas.width() / 2),
                    Now.Y - Where(Was.Y, FCanvas.height() / 2));
        // Moving the base by that offset must give Design exactly; if a text or colour changed as
        // well, the two differ and the move is declined.
        if (Now.X == TDesign::Centred || Now.Y == TDesign::Centred ||
            !(TLayerStack::Dragged(FBase, FIndex, By.x(), By.y(), FCanvas) == Design))
            return false;
    }
    FLast = Design;
    FBy = By;
    if (FParts)
        ShowFrame();
    return true;
}

void TLayerDrag::EndAfter(int Delay) {
    if (FActive)
        FRest.start(Delay);
}

void TLayerDrag::End() {
    FRest.stop();
    FActive = FShowing = false;
    FParts.reset();
    FRequest = {};
    FFrames[0] = FFrames[1] = QImage();
    FPut[0] = FPut[1] = QRect();
}

void TLayerDrag::PartsDrawn(uint64_t Serial, const std::optional<TPreviewDrawer::TParts>& Parts) {
    if (!FActive || Serial != FSerial)
        return;
    if (!Parts) {
        // Drawn whole, which says what went wrong; not tried again for it.
        FRefused = FBase;
        // Copied because the signal passes a reference, and a slot that begins another move would
        // overwrite FLast.
        const TDesign Last = FLast;
        End();
        emit Refused(Last);
        return;
    }
    // Drawn again at another scale, the frames start afresh.
    FParts = Parts;
    FFrames[0] = FFrames[1] = QImage();
    FPut[0] = FPut[1] = QRect();
    ShowFrame();
}

void TLayerDrag::ShowFrame() {
    const TPreviewDrawer::TParts& Parts = *FParts;
    QImage& Frame = FFrames[FNext];
    QRect& Put = FPut[FNext];
    FNext = 1 - FNext;
    const QRect Whole = Parts.Below.rect();
    // The offset is in canvas pixels, the parts in device pixels: 4 at scale 2 shifts the layer by
    // 8.
    const QRect Layer(Parts.LayerAt + FBy * Parts.Scale, Parts.Layer.size());
    const QRect Now = Layer.intersected(Whole);
    // Only where the layer was on this frame and where it goes is painted again.
    QRect Dirty = Joined(Put, Now);
    if (Frame.isNull()) {
        Frame = Parts.Below.copy();
        Dirty = Whole;
    }
    // Painting is in device pixels, so the ratio is 1 meanwhile; the real one is put back before
    // the frame is shown.
    Frame.setDevicePixelRatio(1);
    Put = Now;
    if (!Dirty.isEmpty()) {
        QPainter Painter(&Frame);
        Painter.setClipRect(Dirty);
        // Source mode replaces the old pixels, alpha included; blending Below over them would
        // leave traces of the layer where Below is transparent.
        Painter.setCompositionMode(QPainter::CompositionMode_Source);
        Painter.drawImage(Dirty.topLeft(), Parts.Below, Dirty);
        Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!Now.isEmpty())
            Painter.drawImage(Layer.topLeft(), Parts.Layer);
        if (!Parts.Above.isNull())
            Painter.drawImage(Parts.AboveAt, Parts.Above);
    }
    Frame.setDevicePixelRatio(Parts.Scale);
    FShowing = true;
    FView.SetPicture(Frame);
}
