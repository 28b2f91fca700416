// TBrush: the fill colour and style of a canvas.
#pragma once

#include "platform/Color.h"
#include "platform/files/Persistent.h"

#include <cstdint>

// TCanvas fills rectangles and text cells only under bsSolid; with bsClear, text leaves its
// background as it was.
enum TBrushStyle : uint8_t { bsSolid, bsClear };

class TBrush : public TPersistent {
public:
    // May be a negative system colour, which TCanvas resolves through ColorToRGB when it fills.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }

    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value) { FStyle = Value; }

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TBrush"; }

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};
