/*
 * Copies the drop shadow's settings from another one straight into the fields, past the setters,
 * after the base class has taken its part.
 */
#include "engine/TextShadow.h"

#include <utility>

TTextShadow::TTextShadow(TChangedProc ChangedProc) : TEnabledObject(std::move(ChangedProc)) {}

void TTextShadow::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    if (const auto* Shadow = dynamic_cast<const TTextShadow*>(Source)) {
        FBlur = Shadow->FBlur;
        FAlpha = Shadow->FAlpha;
        FColor = Shadow->FColor;
        FOffsetX = Shadow->FOffsetX;
        FOffsetY = Shadow->FOffsetY;
    }
}
