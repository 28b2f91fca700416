/*
 * Passes changes of settings objects to a callback; a member given OnChildChanged as its callback
 * makes its owner report in turn.
 */
#include "engine/NotifyObject.h"

#include <utility>

TNotifyObject::TNotifyObject(TChangedProc ChangedProc) : OnChanged(std::move(ChangedProc)) {}

void TNotifyObject::Changed() {
    if (OnChanged)
        OnChanged(this);
}

void TNotifyObject::OnChildChanged(TNotifyObject*) {
    Changed();
}

void TNotifyObject::Assign(const TPersistent* Source) {
    if (dynamic_cast<const TNotifyObject*>(Source) != nullptr)
        return;
    TPersistent::Assign(Source);
}

TEnabledObject::TEnabledObject(TChangedProc ChangedProc) : TNotifyObject(std::move(ChangedProc)) {}

void TEnabledObject::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    // Calls the callback directly, because Changed() is already silent once FEnabled is false and
    // switching off would go unreported.
    if (OnChanged)
        OnChanged(this);
}

void TEnabledObject::Changed() {
    if (FEnabled)
        TNotifyObject::Changed();
}

void TEnabledObject::Assign(const TPersistent* Source) {
    TNotifyObject::Assign(Source);
    // Set without SetEnabled, so assigning does not notify.
    if (const auto* Enabled = dynamic_cast<const TEnabledObject*>(Source))
        FEnabled = Enabled->FEnabled;
}
