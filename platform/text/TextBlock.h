// A block of text lines: lines separated by line feeds, aligned to each other,
// their baselines a share of the font's height apart, with extra space after
// each character, and each line optionally bent on a circular arc.
//
// Straight lines: line i's cell starts Pitch * i below the first, Pitch being
// (ascent + descent) * LineSpacing / 100 rounded; the block is as wide as its
// widest line and as tall as Pitch * (lines - 1) + ascent + descent. A line's
// width is its advance without the spacing after its last character.
//
// On an arc the baselines are concentric circles Pitch apart: a positive Arc
// bulges up (the centre lies below, the first line outermost), a negative one
// down (the centre above, the first line innermost). The longest line spans
// |Arc| degrees of its circle; if that would bring the innermost circle closer
// to the centre than the font's height, every circle grows to keep that much
// room, and the longest line spans less. Each glyph keeps the position and
// offset shaping gave it along its line (ligatures, marks and joined forms
// stay as shaped) and stands upright on the arc at the middle of its advance.
// Centred lines are centred on the arc's middle; left and right ones start and
// end where the longest line does. Underline and strike-out follow the arc in
// straight pieces, one a glyph. The block is the box of every glyph's cell.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <limits>

struct TLogFont;
class QPainter;

enum TLineAlign : uint8_t { laCentre, laLeft, laRight };

struct TBlockLayout {
    static constexpr int32_t MaxLines = 20;
    TLineAlign Align = laCentre;
    int32_t LineSpacing = 100; // percent of the font's ascent + descent
    int32_t LetterSpacing = 0; // hundredths of the font's pixel size, after each character
    int32_t Arc = 0;           // degrees the longest line spans; 0 straight
    friend bool operator==(const TBlockLayout&, const TBlockLayout&) = default;
};

// Whether Text with Layout is one straight line as TextOut draws it: a single
// line with no letter spacing and no arc (alignment and line spacing then
// change nothing).
bool IsPlainLine(const UnicodeString& Text, const TBlockLayout& Layout);

// The code units of Text's longest line.
size_t LongestLineLength(const UnicodeString& Text);

// The unrotated box of the block drawn in Font. A line too wide to measure
// makes the width TextTooWide; so does an arc whose box is sure to hold more
// than MaxArea pixels, or of more than 65536 characters, before its glyphs are
// laid out one by one.
TSize TextBlockExtentOf(const TLogFont& Font, const UnicodeString& Text, const TBlockLayout& Layout,
                        int64_t MaxArea = std::numeric_limits<int64_t>::max());

// Where the centre of the circle an arc's lines lie on stands from the
// top-left of the block's box (as TextBlockExtentOf measures it); for
// straight lines, the middle of the box.
TPoint TextBlockArcCentre(const TLogFont& Font, const UnicodeString& Text,
                          const TBlockLayout& Layout);

// Draws the block in the painter's pen with the top-left corner of its box at
// (0, 0) of the painter's current coordinates; Smooth draws anti-aliased.
void DrawTextBlock(QPainter& Painter, const TLogFont& Font, const UnicodeString& Text,
                   const TBlockLayout& Layout, bool Smooth);
