/*
 * The setters here return early when the value is unchanged, so only real changes cause a repaint.
 * Colour, font and caption changes travel through Perform to WndProc, which calls Invalidate;
 * changes of bounds, visibility and parent call it directly. Invalidate only marks the control and
 * tells the parent: the pixels are made later, when Update or Surface finds the mark and runs
 * PaintControl.
 */
#include "platform/Control.h"

#include "platform/Canvas.h"
#include "platform/ControlParent.h"

TControl::TControl() {
    FSurface.SetPixelFormat(pf24bit);
    FFont.OnChange = [this](TFont&) { Perform(CM_FONTCHANGED); };
}

TControl::~TControl() {
    // The handler captures this, so it is detached before the members it reaches are destroyed.
    FFont.OnChange = nullptr;
}

void TControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    if (Width < 0)
        Width = 0;
    if (Height < 0)
        Height = 0;
    if (Left == FLeft && Top == FTop && Width == FWidth && Height == FHeight)
        return;
    FLeft = Left;
    FTop = Top;
    FWidth = Width;
    FHeight = Height;
    Invalidate();
    if (!InState(csLoading))
        Resize();
}

void TControl::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    // Cleared before the message goes out, so a WndProc override already sees the colour as the
    // control's own.
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    if (Value)
        ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!FParentColor || FParent == nullptr || FParent->Color() == FColor)
        return;
    // Written directly because SetColor would switch FParentColor off and end the inheritance.
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED);
}

void TControl::SetCaption(const UnicodeString& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    FVisible = Value;
    Invalidate();
}

void TControl::SetParent(TControlParent* Value) {
    if (Value == FParent)
        return;
    FParent = Value;
    ParentColorChanged();
    Invalidate();
}

void TControl::WndProc(TControlMessage Message) {
    if (Message == CM_COLORCHANGED || Message == CM_FONTCHANGED || Message == CM_TEXTCHANGED)
        Invalidate();
}

void TControl::Invalidate() {
    FInvalid = true;
    if (FParent != nullptr && !InState(csDestroying))
        FParent->InvalidateControl(*this);
}

void TControl::Update() {
    if (FInvalid)
        PaintControl();
}

void TControl::PaintControl() {
    // Cleared before painting, so an Invalidate made during Paint survives and leads to another
    // paint.
    FInvalid = false;
    FSurface.SetSize(FWidth, FHeight);
    if (FParent != nullptr) {
        FParent->PaintBackground(FSurface.Canvas(), BoundsRect());
    } else {
        FSurface.Canvas().Brush().SetStyle(bsSolid);
        FSurface.Canvas().Brush().SetColor(clBtnFace);
        FSurface.Canvas().FillRect(Rect(0, 0, FWidth, FHeight));
    }
    FPainted = true;
    Paint();
}

const TBitmap& TControl::Surface() {
    if (!FPainted || FInvalid || FSurface.Width() != FWidth || FSurface.Height() != FHeight)
        PaintControl();
    return FSurface;
}
