// TNotifyObject: a settings object that reports its changes to OnChanged, and
// TEnabledObject, one that can be switched off and then stores changes silently.
#pragma once

#include "platform/files/Persistent.h"

#include <functional>

class TNotifyObject;
using TChangedProc = std::function<void(TNotifyObject* Sender)>;

class TNotifyObject : public TPersistent {
public:
    explicit TNotifyObject(TChangedProc ChangedProc = {});

    // From another settings object nothing is copied at this level; anything
    // else fails with the copy error.
    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TNotifyObject"; }

    TChangedProc OnChanged;
    TPersistent* Owner = nullptr;

protected:
    // Calls OnChanged with this object as sender.
    virtual void Changed();
    // The callback handed to member objects: a member's change is this one's.
    void OnChildChanged(TNotifyObject* Sender);

    // Stores Value and reports the change, unless it equals the stored one.
    template <class T> void SetValue(T& Field, T Value) {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
};

class TEnabledObject : public TNotifyObject {
public:
    explicit TEnabledObject(TChangedProc ChangedProc = {});

    bool Enabled() const { return FEnabled; }
    // Switching on and switching off both notify.
    virtual void SetEnabled(bool Value);

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TEnabledObject"; }

protected:
    // Reports only while enabled.
    void Changed() override;

private:
    bool FEnabled = false;
};
