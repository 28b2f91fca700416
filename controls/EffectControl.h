// TEffectControl: a windowless control that owns an effect text drawer and
// turns every change that can alter its picture into one refresh request.
// A request rebuilds the content only while the control is ready and nobody
// holds its refresh lock.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/ProxyParams.h"
#include "engine/EffectDrawer.h"
#include "platform/Control.h"

#include <cstdint>
#include <functional>
#include <memory>

class TGraphic;
class TNotifyObject;

class TEffectControl : public TControl {
public:
    TEffectControl();
    ~TEffectControl() override;
    const char* ClassName() const override { return "TEffectControl"; }

    void LockRefresh() { ++FRefreshLock; }
    // No lower bound, and no request of its own: pair it with LockRefresh and
    // call RequestRefresh after it.
    void UnlockRefresh() { --FRefreshLock; }
    // Rebuilds when ready, in no loading, reading, writing, destroying or
    // updating state, and unlocked; a dropped request is not remembered.
    void RequestRefresh();

    bool Ready() const { return FReady; }
    int32_t RefreshLock() const { return FRefreshLock; }
    TEffectDrawer& Drawer() const { return *FDrawer; }
    TDragParams& Drag() const { return *FDrag; }
    TParentParams& ParentEffect() const { return *FParentEffect; }

    // Calls RequestRefresh even when the value did not change.
    void SetAutoSize(bool Value) override;
    void Loaded() override;

    std::function<void(TControl*)> OnMouseEnter;
    std::function<void(TControl*)> OnMouseLeave;

    // The platform's drag settings, which TDragParams shows.
    TDragKind DragKind = dkDrag;
    TCursor DragCursor = crDrag;
    TDragMode DragMode = dmManual;

protected:
    // Draws the content on Canvas during Paint.
    virtual void DrawContent() {}
    // Called when the control becomes ready.
    virtual void InitialRefresh() { RequestRefresh(); }
    // Brings the content up to date and asks for a repaint.
    virtual void Rebuild() { Invalidate(); }

    // The change callback of the parameter objects and the drawer's effects.
    void ParamsChanged(TNotifyObject* Sender);
    TChangedProc ParamsChangedProc();

    int32_t Border() const { return FBorder; }
    void SetBorder(int32_t Value);

    void WndProc(TControlMessage Message) override;
    void Paint() override;
    void Resize() override;

    // Fills Rect with the brush colour, then draws Graphic by Mode.
    static void FillBackground(TCanvas& Canvas, const TRect& Rect, TBackGroundMode Mode,
                               const TGraphic* Graphic);
    static void TileGraphic(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic);

    // What the first paint does before it draws: the control becomes ready and
    // rebuilds.
    void BecomeReady();

    // Sets the destroying state, so requests during destruction do nothing.
    void Destroying() { IncludeState(csDestroying); }

private:
    // In a component state (loading, reading, writing, destroying, updating)
    // that stops refreshes and paints.
    bool Busy() const;

    std::unique_ptr<TDragParams> FDrag;
    std::unique_ptr<TParentParams> FParentEffect;
    std::unique_ptr<TEffectDrawer> FDrawer;
    int32_t FRefreshLock = 0;
    int32_t FBorder = 0;
    bool FReady = false;
    bool FPainting = false;
    int32_t FLastHeight = 0;
    int32_t FLastWidth = 0;
};
