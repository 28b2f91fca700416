/*
 * Copies style and colours from another gradient; with any other source, only the base class's
 * part of Assign runs.
 */
#include "engine/TextGradual.h"

#include <utility>

TTextGradual::TTextGradual(TChangedProc ChangedProc) : TEnabledObject(std::move(ChangedProc)) {}

void TTextGradual::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    if (const auto* Gradual = dynamic_cast<const TTextGradual*>(Source)) {
        FStyle = Gradual->FStyle;
        FStartColor = Gradual->FStartColor;
        FEndColor = Gradual->FEndColor;
    }
}
