/*
 * Funnels changes of text, font, colour, size, border and parameters into RequestRefresh, which
 * calls the virtual Rebuild only when the control is ready, unlocked and not busy. Loaded or the
 * first paint makes it ready and runs InitialRefresh. From then on Paint hands the drawing to the
 * virtual DrawContent.
 */
#include "controls/EffectControl.h"

#include "engine/GraphicDrawing.h"
#include "platform/Canvas.h"
#include "platform/Graphic.h"

TEffectControl::TEffectControl()
    : FDrag(std::make_unique<TDragParams>(this)),
      FParentEffect(std::make_unique<TParentParams>(this)),
      FDrawer(std::make_unique<TEffectDrawer>(&Canvas())) {
    FDrawer->Effect().OnChanged = ParamsChangedProc();
    // FReady is still false, so the request made here is dropped and nothing is rebuilt during
    // construction.
    SetAutoSize(true);
}

TEffectControl::~TEffectControl() {
    Destroying();
    FDrawer.reset();
    FDrag.reset();
    FParentEffect.reset();
}

TChangedProc TEffectControl::ParamsChangedProc() {
    return [this](TNotifyObject* Sender) { ParamsChanged(Sender); };
}

void TEffectControl::ParamsChanged(TNotifyObject*) {
    RequestRefresh();
}

void TEffectControl::RequestRefresh() {
    if (FReady && FRefreshLock == 0 && !Busy())
        Rebuild();
}

bool TEffectControl::Busy() const {
    for (TComponentState State : {csLoading, csReading, csWriting, csDestroying, csUpdating})
        if (InState(State))
            return true;
    return false;
}

void TEffectControl::SetBorder(int32_t Value) {
    if (Value == FBorder)
        return;
    FBorder = Value;
    RequestRefresh();
}

void TEffectControl::SetAutoSize(bool Value) {
    TControl::SetAutoSize(Value);
    RequestRefresh();
}

void TEffectControl::Loaded() {
    TControl::Loaded();
    // Must precede InitialRefresh, whose request would otherwise be dropped.
    FReady = true;
    InitialRefresh();
}

void TEffectControl::WndProc(TControlMessage Message) {
    switch (Message) {
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        RequestRefresh();
        break;
    case CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave)
            OnMouseLeave(this);
        break;
    }
    TControl::WndProc(Message);
}

void TEffectControl::Paint() {
    if (Busy())
        return;
    // Comes before the visibility test, so a hidden control that is asked to paint becomes ready
    // too.
    BecomeReady();
    // A paint started from inside DrawContent returns here, before the guard exists, so it cannot
    // clear the outer paint's flag.
    if (!Visible() || FPainting)
        return;
    // Cleared however DrawContent ends, so one failure does not freeze the preview.
    struct TPaintingGuard {
        bool& Flag;
        ~TPaintingGuard() { Flag = false; }
    } Guard{FPainting};
    FPainting = true;
    DrawContent();
}

void TEffectControl::BecomeReady() {
    if (FReady)
        return;
    FReady = true;
    InitialRefresh();
}

void TEffectControl::Resize() {
    if (Height() != FLastHeight || Width() != FLastWidth) {
        // The size is stored before the request because a rebuild may itself resize the control;
        // coming back with the same size then asks for nothing.
        FLastHeight = Height();
        FLastWidth = Width();
        RequestRefresh();
    }
    TControl::Resize();
}

void TEffectControl::FillBackground(TCanvas& Canvas, const TRect& Rect, TBackGroundMode Mode,
                                    const TGraphic* Graphic) {
    // The solid fill lies under the picture and shows wherever the picture does not cover Rect.
    // The caller's brush style is put back afterwards.
    const TBrushStyle Style = Canvas.Brush().Style();
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.FillRect(Rect);
    Canvas.Brush().SetStyle(Style);
    if (Graphic == nullptr || Graphic->Empty())
        return;
    switch (Mode) {
    case bmTiled:
        TileGraphic(Canvas, Rect, Graphic);
        break;
    case bmStretched:
        StretchDrawGraphic(Canvas, Rect, Graphic, Canvas.Brush().Color());
        break;
    case bmCenter:
        // With Rect from 0 to 100, a graphic 40 wide starts at 30; one 140 wide starts at -20 and
        // overhangs both sides equally.
        Canvas.Draw((Rect.Left + Rect.Right - Graphic->Width()) / 2,
                    (Rect.Top + Rect.Bottom - Graphic->Height()) / 2, *Graphic);
        break;
    case bmNormal:
        Canvas.Draw(Rect.Left, Rect.Top, *Graphic);
        break;
    }
}

void TEffectControl::TileGraphic(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic) {
    ::TileGraphic(Canvas, Rect, Graphic);
}
