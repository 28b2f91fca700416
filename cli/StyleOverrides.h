// The styles the command line switches on over a design's own:
// --stroke WIDTH[,COLOR[,outside|centre|inside]] and --glow SIZE[,COLOR].
#pragma once

#include "platform/Color.h"

#include <QString>

#include <optional>

struct TDesign;

struct TStrokeOverride {
    int Width = 3;
    std::optional<TColor> Color;
    std::optional<int> Position; // 0 outside, 1 centre, 2 inside
};

struct TGlowOverride {
    int Size = 10;
    std::optional<TColor> Color;
};

struct TStyleOverrides {
    std::optional<TStrokeOverride> Stroke;
    std::optional<TGlowOverride> Glow;

    // Switches the styles given on, with what was given; the rest of each
    // style stays as the design has it.
    void ApplyTo(TDesign& Design) const;
};

// A colour as the design file writes it (a whole number, blue in the high
// byte), as #RGB or #RRGGBB, or an SVG colour name such as "white".
std::optional<TColor> ParseColorArgument(const QString& Text);

// Raise EUsageError naming the option and what is wrong.
TStrokeOverride ParseStrokeOverride(const QString& Text);
TGlowOverride ParseGlowOverride(const QString& Text);
