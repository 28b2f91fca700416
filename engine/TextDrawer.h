// TTextDrawer: binds a target canvas to one coverage mask and one blender, and
// measures text as the engine will draw it in the canvas's current font.
#pragma once

#include "engine/Quality.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>

class TCanvas;
class TMaskBlender;
class TTextMask;

class TTextDrawer {
public:
    explicit TTextDrawer(TCanvas* Canvas);
    virtual ~TTextDrawer();
    TTextDrawer(const TTextDrawer&) = delete;
    TTextDrawer& operator=(const TTextDrawer&) = delete;

    // The target canvas; not owned, may be null.
    TCanvas* Canvas() const { return FCanvas; }
    void SetCanvas(TCanvas* Value) { FCanvas = Value; }

    TTextMask& Mask() { return *FMask; }
    TMaskBlender& Blend() { return *FBlend; }

    // The mask's quality; the drawer keeps no copy.
    TAAQuality Quality() const;
    void SetQuality(TAAQuality Value);

    // The size, in output pixels, of Text drawn in the canvas's current font at
    // the current quality; 0 x 0 without a canvas. Measured anew on every call.
    virtual TSize TextExtent(const UnicodeString& Text);
    int32_t TextHeight(const UnicodeString& Text) { return TextExtent(Text).cy; }
    int32_t TextWidth(const UnicodeString& Text) { return TextExtent(Text).cx; }

private:
    TCanvas* FCanvas;
    std::unique_ptr<TTextMask> FMask;
    std::unique_ptr<TMaskBlender> FBlend;
};
