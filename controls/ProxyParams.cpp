/*
 * Reads and writes the drag and parent-following properties directly on the owning control, so a
 * proxy has no value that could go stale. Assign thus copies from control to control: it reads
 * through the source's owner and writes through its own, and the owner pointers stay as they are.
 */
#include "controls/ProxyParams.h"

#include "controls/EffectControl.h"

void TProxyParams::Assign(const TPersistent* Source) {
    // A proxy source ends here and leaves the copying to the derived class; any other source, null
    // included, goes on to TPersistent.
    if (dynamic_cast<const TProxyParams*>(Source) != nullptr)
        return;
    TPersistent::Assign(Source);
}

void TDragParams::Assign(const TPersistent* Source) {
    TProxyParams::Assign(Source);
    // A proxy of another kind, such as TParentParams, fails this cast and changes nothing.
    if (const auto* Drag = dynamic_cast<const TDragParams*>(Source)) {
        SetDragKind(Drag->DragKind());
        SetDragCursor(Drag->DragCursor());
        SetDragMode(Drag->DragMode());
    }
}

void TParentParams::Assign(const TPersistent* Source) {
    TProxyParams::Assign(Source);
    if (const auto* Parent = dynamic_cast<const TParentParams*>(Source)) {
        SetParentColor(Parent->ParentColor());
        SetParentFont(Parent->ParentFont());
        SetParentShowHint(Parent->ParentShowHint());
    }
}

TDragKind TDragParams::DragKind() const {
    return Owner()->DragKind;
}
void TDragParams::SetDragKind(TDragKind Value) {
    // A plain field of the control, so the write by itself requests no refresh.
    Owner()->DragKind = Value;
}
TCursor TDragParams::DragCursor() const {
    return Owner()->DragCursor;
}
void TDragParams::SetDragCursor(TCursor Value) {
    Owner()->DragCursor = Value;
}
TDragMode TDragParams::DragMode() const {
    return Owner()->DragMode;
}
void TDragParams::SetDragMode(TDragMode Value) {
    Owner()->DragMode = Value;
}

bool TParentParams::ParentColor() const {
    return Owner()->ParentColor();
}
void TParentParams::SetParentColor(bool Value) {
    Owner()->SetParentColor(Value);
}
bool TParentParams::ParentFont() const {
    return Owner()->ParentFont();
}
void TParentParams::SetParentFont(bool Value) {
    Owner()->SetParentFont(Value);
}
bool TParentParams::ParentShowHint() const {
    return Owner()->ParentShowHint();
}
void TParentParams::SetParentShowHint(bool Value) {
    Owner()->SetParentShowHint(Value);
}
