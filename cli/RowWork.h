// The work a row's picture asks for, estimated before anything is drawn, so
// that a table from other people cannot make one row take what a whole batch
// should: the picture's pixels (at its scale) times a cost a pixel.
//
// The cost a pixel counts what is done for every pixel of the picture:
//   1 for the picture itself (the panel, the text's colours, the writer);
//   the samples of the text's supersampling: 16 at high quality, 9 at normal,
//   4 at low, 1 at none and best;
//   4 for each of stroke, outer glow, inner shadow and bevel (a distance
//   transform and blurs over the picture), 2 for the drop shadow and 2 for
//   the blur effect;
// and all of it twice for a transparent picture or one fitted to its text,
// both drawn over black and over white. With --fit the picture is taken as
// the text's box with the margin and 16 pixels at its scale on each side.
// The sum is a bound of the order of the time and memory a row takes, not a
// measurement: a unit is roughly one pass over one byte of a raster.
#pragma once

#include "document/Design.h"
#include "document/DesignRendering.h"

#include <QString>

#include <cstdint>

struct TRowWork {
    int64_t Width = 0; // the picture, at its scale
    int64_t Height = 0;
    int32_t Cost = 0; // units a pixel

    int64_t Units() const;
    // Millions of units, rounded up: what --row-budget counts.
    int64_t Millions() const { return Units() / 1000000 + (Units() % 1000000 != 0); }
    // "8000 x 8000 pixels, 34 units a pixel: 2176 million units"
    QString Text() const;
};

// The work Design (with the command line's overrides applied) asks for when
// drawn with Settings; none for a text too large to measure, which the
// drawing refuses with its own reason.
TRowWork RowWorkOf(const TDesign& Design, const TRenderSettings& Settings);
