// TEffectLabel: shows its caption drawn with every effect, aligned and laid out
// in its client area. Opaque, it renders into an off-screen buffer once per
// accepted refresh and copies it at every paint; transparent, it draws over
// what its parent painted at every paint.
#pragma once

#include "controls/EffectControl.h"
#include "controls/LabelParams.h"
#include "platform/Bitmap.h"

#include <memory>

class TEffectLabel : public TEffectControl {
public:
    TEffectLabel();
    ~TEffectLabel() override;
    const char* ClassName() const override { return "TEffectLabel"; }

    TLabelParams& Effect() const { return *FEffect; }
    void SetEffect(const TLabelParams* Value) { FEffect->Assign(Value); }

    using TEffectControl::Border;
    using TEffectControl::SetBorder;

    // The pixels the label shows, 24 bits, at its size: in opaque mode its
    // buffer, in transparent mode its parent's background with the text
    // blended onto it. The export and the renderer read the label only here.
    const TBitmap& DisplayedPixels();

    const TBitmap& Buffer() const { return FBuffer; }

protected:
    void Rebuild() override;
    void DrawContent() override;
    void RenderToBuffer();
    void DrawDirect();

private:
    // Sets the drawer on Target, auto-sizes, and returns where the text's box goes.
    TPoint Place(TCanvas& Target);

    TBitmap FBuffer;
    std::unique_ptr<TLabelParams> FEffect;
};
