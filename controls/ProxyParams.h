// Proxies that group a few of the owning control's own properties: drag
// settings and the parent-following switches. They hold no values themselves.
#pragma once

#include "controls/ControlTypes.h"
#include "platform/files/Persistent.h"

class TEffectControl;

class TProxyParams : public TPersistent {
public:
    explicit TProxyParams(TEffectControl* Owner) : FOwner(Owner) {}
    TEffectControl* Owner() const { return FOwner; }

    // Accepts any proxy; each keeps serving its own control.
    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TProxyParams"; }

private:
    TEffectControl* FOwner;
};

class TDragParams : public TProxyParams {
public:
    using TProxyParams::TProxyParams;
    TDragKind DragKind() const;
    void SetDragKind(TDragKind Value);
    TCursor DragCursor() const;
    void SetDragCursor(TCursor Value);
    TDragMode DragMode() const;
    void SetDragMode(TDragMode Value);
    // Takes over the source control's drag settings.
    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TDragParams"; }
};

class TParentParams : public TProxyParams {
public:
    using TProxyParams::TProxyParams;
    bool ParentColor() const;
    void SetParentColor(bool Value);
    bool ParentFont() const;
    void SetParentFont(bool Value);
    bool ParentShowHint() const;
    void SetParentShowHint(bool Value);
    // Takes over the source control's parent switches.
    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TParentParams"; }
};
