// TLineLayout: how the lines of a text are laid out: their alignment, the
// distance between their baselines, the space after each character, and the
// arc the lines are bent on (the arithmetic is the block's, TextBlock.h).
// Its defaults lay out one line exactly as a plain text is drawn.
#pragma once

#include "engine/NotifyObject.h"
#include "platform/text/TextBlock.h"

#include <cstdint>

class TLineLayout : public TNotifyObject {
public:
    static constexpr int32_t MinLineSpacing = 50, MaxLineSpacing = 300;
    static constexpr int32_t MinLetterSpacing = -50, MaxLetterSpacing = 200;
    static constexpr int32_t MaxArc = 360;

    explicit TLineLayout(TChangedProc ChangedProc = {});

    TLineAlign Align() const { return FBlock.Align; }
    void SetAlign(TLineAlign Value);
    // Percent of the font's ascent + descent, 50 to 300.
    int32_t LineSpacing() const { return FBlock.LineSpacing; }
    void SetLineSpacing(int32_t Value);
    // Hundredths of the font's pixel size, -50 to 200.
    int32_t LetterSpacing() const { return FBlock.LetterSpacing; }
    void SetLetterSpacing(int32_t Value);
    // Degrees, -360 to 360: positive bulges up, negative down, 0 straight.
    int32_t Arc() const { return FBlock.Arc; }
    void SetArc(int32_t Value);

    const TBlockLayout& Block() const { return FBlock; }

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TLineLayout"; }

private:
    TBlockLayout FBlock;
};
