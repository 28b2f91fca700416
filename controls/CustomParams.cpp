/*
 * Holds some display settings in its own fields and passes quality, effects and colour through to
 * the control or its drawer, so those exist only once. Edits made here end in Changed(), except
 * the background colour, where this class leaves the reaction to the control's SetColor.
 */
#include "controls/CustomParams.h"

#include "controls/EffectControl.h"
#include "engine/EffectDrawer.h"
#include "platform/pictures/Picture.h"

#include <utility>

TCustomParams::TCustomParams(TEffectControl* Owner, TChangedProc ChangedProc)
    : TNotifyObject(std::move(ChangedProc)), FOwner(Owner),
      FBackGround(std::make_unique<TPicture>()) {
    FBackGround->OnChange = [this](TPicture&) { Changed(); };
}

TCustomParams::~TCustomParams() {
    // The handler captures this, and the picture outlives this body, so it is detached first.
    FBackGround->OnChange = nullptr;
}

TAAQuality TCustomParams::Quality() const {
    return FOwner->Drawer().Quality();
}

void TCustomParams::SetQuality(TAAQuality Value) {
    if (Value == FOwner->Drawer().Quality())
        return;
    FOwner->Drawer().SetQuality(Value);
    Changed();
}

TTextEffect& TCustomParams::FontEffect() const {
    return FOwner->Drawer().Effect();
}

void TCustomParams::SetFontEffect(const TTextEffect* Value) {
    FOwner->Drawer().Effect().Assign(Value);
    Changed();
}

TColor TCustomParams::BackColor() const {
    return FOwner->Color();
}

void TCustomParams::SetBackColor(TColor Value) {
    FOwner->SetColor(Value);
}

void TCustomParams::SetBackGround(const TPicture* Value) {
    FBackGround->Assign(Value);
}

bool TCustomParams::IsBackGroundEmpty() const {
    // No graphic and an empty graphic count alike; the null test must come first.
    return FBackGround->Graphic() == nullptr || FBackGround->Graphic()->Empty();
}

void TCustomParams::Assign(const TPersistent* Source) {
    TNotifyObject::Assign(Source);
    if (const auto* Params = dynamic_cast<const TCustomParams*>(Source)) {
        // Assigning an object to itself stops here, before the picture would be copied onto
        // itself.
        if (Params == this)
            return;
        FAlignment = Params->FAlignment;
        FTransparent = Params->FTransparent;
        FLayout = Params->FLayout;
        FBackGround->Assign(Params->FBackGround.get());
        FBackGroundMode = Params->FBackGroundMode;
    }
}
