/*
 * Copies colour and style between brushes; other sources, null included, go to TPersistent.
 */
#include "platform/Brush.h"

void TBrush::Assign(const TPersistent* Source) {
    if (const auto* Brush = dynamic_cast<const TBrush*>(Source)) {
        FColor = Brush->FColor;
        FStyle = Brush->FStyle;
        return;
    }
    TPersistent::Assign(Source);
}
