// TCustomParams: a control's display settings (alignment, layout,
// transparency, background picture and its mode), forwarding the background
// colour to the control and the quality and effects to its drawer.
#pragma once

#include "controls/ControlTypes.h"
#include "engine/NotifyObject.h"
#include "engine/Quality.h"
#include "platform/Color.h"

#include <memory>

class TEffectControl;
class TPicture;
class TTextEffect;

class TCustomParams : public TNotifyObject {
public:
    TCustomParams(TEffectControl* Owner, TChangedProc ChangedProc);
    ~TCustomParams() override;

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { SetValue(FTransparent, Value); }
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value) { SetValue(FLayout, Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { SetValue(FAlignment, Value); }
    TBackGroundMode BackGroundMode() const { return FBackGroundMode; }
    void SetBackGroundMode(TBackGroundMode Value) { SetValue(FBackGroundMode, Value); }

    // The drawer's quality; a different value notifies.
    TAAQuality Quality() const;
    void SetQuality(TAAQuality Value);
    // The drawer's own effect settings, not a copy; writing copies into them
    // and always notifies.
    TTextEffect& FontEffect() const;
    void SetFontEffect(const TTextEffect* Value);
    // The owner's colour; a different one switches its ParentColor off.
    TColor BackColor() const;
    void SetBackColor(TColor Value);
    // Writing copies the picture, whose change event notifies.
    TPicture& BackGround() const { return *FBackGround; }
    void SetBackGround(const TPicture* Value);
    bool IsBackGroundEmpty() const;

    TEffectControl* Owner() const { return FOwner; }

    // Copies the own settings of another control's parameters; each keeps
    // serving its own control.
    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TCustomParams"; }

private:
    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
    TTextLayout FLayout = tlTop;
    TEffectControl* FOwner;
    std::unique_ptr<TPicture> FBackGround;
    TBackGroundMode FBackGroundMode = bmCenter;
};
