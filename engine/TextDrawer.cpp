/*
 * Passes quality and measuring on to the coverage mask, which is created together with the blender
 * and given a pointer to this drawer.
 */
#include "engine/TextDrawer.h"

#include "engine/MaskBlender.h"
#include "engine/TextMask.h"

TTextDrawer::TTextDrawer(TCanvas* Canvas)
    : FCanvas(Canvas), FMask(std::make_unique<TTextMask>(this)),
      FBlend(std::make_unique<TMaskBlender>(this)) {}

TTextDrawer::~TTextDrawer() {
    // The mask goes before the blender; left to the members' declaration order, the blender would
    // go first.
    FMask.reset();
    FBlend.reset();
}

TAAQuality TTextDrawer::Quality() const {
    return FMask->Quality();
}

void TTextDrawer::SetQuality(TAAQuality Value) {
    FMask->SetQuality(Value);
}

TSize TTextDrawer::TextExtent(const UnicodeString& Text) {
    if (FCanvas == nullptr)
        return TSize{0, 0};
    return FMask->MeasureText(Text);
}
