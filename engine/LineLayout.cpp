/*
 * Keeps the layout settings in one block and holds each to its range as it is set, so readers of
 * the block need no checks.
 */
#include "engine/LineLayout.h"

#include <algorithm>
#include <utility>

TLineLayout::TLineLayout(TChangedProc ChangedProc) : TNotifyObject(std::move(ChangedProc)) {}

void TLineLayout::SetAlign(TLineAlign Value) {
    // An unknown value becomes centred, not the nearest valid one.
    SetValue(FBlock.Align, Value <= laRight ? Value : laCentre);
}

void TLineLayout::SetLineSpacing(int32_t Value) {
    SetValue(FBlock.LineSpacing, std::clamp(Value, MinLineSpacing, MaxLineSpacing));
}

void TLineLayout::SetLetterSpacing(int32_t Value) {
    SetValue(FBlock.LetterSpacing, std::clamp(Value, MinLetterSpacing, MaxLetterSpacing));
}

void TLineLayout::SetArc(int32_t Value) {
    SetValue(FBlock.Arc, std::clamp(Value, -MaxArc, MaxArc));
}

void TLineLayout::Assign(const TPersistent* Source) {
    TNotifyObject::Assign(Source);
    // Copied without clamping, as the source's setters already did that.
    if (const auto* Layout = dynamic_cast<const TLineLayout*>(Source))
        FBlock = Layout->FBlock;
}
