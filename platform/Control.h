// TControl: the model of a windowless control. It has bounds, a colour that may
// follow its parent's, a font, a caption, an alignment and auto-size setting,
// visibility and component states; its changes arrive as messages at WndProc.
// It paints on a 24-bit surface of its own size, onto which its parent first
// paints what lies under it (PaintControl); that surface is what it shows.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/text/Font.h"
#include "platform/files/Persistent.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>

class TCanvas;
class TControlParent;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TComponentState : uint8_t { csLoading, csReading, csWriting, csDestroying, csUpdating };

// Change notifications, as the desktop's control messages numbered them.
enum TControlMessage : uint32_t {
    CM_COLORCHANGED = 0xB00D,
    CM_FONTCHANGED = 0xB00E,
    CM_TEXTCHANGED = 0xB012,
    CM_MOUSEENTER = 0xB013,
    CM_MOUSELEAVE = 0xB014,
};

class TControl : public TPersistent {
public:
    TControl();
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    const char* ClassName() const override { return "TControl"; }

    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // A change invalidates the control and then calls Resize.
    void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
    void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    // A windowless control's client area is the whole control.
    int32_t ClientWidth() const { return FWidth; }
    int32_t ClientHeight() const { return FHeight; }
    void SetClientWidth(int32_t Value) { SetWidth(Value); }
    void SetClientHeight(int32_t Value) { SetHeight(Value); }

    TColor Color() const { return FColor; }
    // A different colour switches ParentColor off.
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value) { FParentFont = Value; }
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value) { FParentShowHint = Value; }

    TFont& Font() { return FFont; }
    void SetFont(const TFont& Value) { FFont.Assign(&Value); }

    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value) { FAlign = Value; }
    bool AutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool Value) { FAutoSize = Value; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    TControlParent* Parent() const { return FParent; }
    void SetParent(TControlParent* Value);

    bool InState(TComponentState State) const { return (FState & (1u << State)) != 0; }
    void IncludeState(TComponentState State) { FState |= uint8_t(1u << State); }
    void ExcludeState(TComponentState State) { FState &= uint8_t(~(1u << State)); }

    // Asks whoever shows the control to repaint it.
    void Invalidate();
    // Paints now if the control was invalidated since its last paint.
    void Update();
    // The paint cycle: the parent paints what lies under the control on its
    // surface, then the control's Paint draws over it.
    void PaintControl();
    // What the control shows now: painted first if it never was, or has been
    // invalidated or resized since its last paint.
    const TBitmap& Surface();

    // Sends a notification to WndProc.
    void Perform(TControlMessage Message) { WndProc(Message); }
    // Called after the control was read from a stream.
    virtual void Loaded() { ExcludeState(csLoading); }

    // The canvas Paint draws with: the control's surface.
    TCanvas& Canvas() { return FSurface.Canvas(); }

protected:
    virtual void WndProc(TControlMessage Message);
    virtual void Paint() {}
    virtual void Resize() {}

private:
    void ParentColorChanged();

    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    bool FParentFont = true;
    bool FParentShowHint = true;
    TFont FFont;
    UnicodeString FCaption;
    TAlign FAlign = alNone;
    bool FAutoSize = false;
    bool FVisible = true;
    uint8_t FState = 0;
    TControlParent* FParent = nullptr;
    TBitmap FSurface;
    bool FPainted = false;
    bool FInvalid = true;
};
