// Drawing pictures into rectangles: tiled, and stretched with icons first
// flattened onto a background colour.
#pragma once

#include "platform/Color.h"
#include "platform/Types.h"

class TCanvas;
class TGraphic;

// Covers Rect with whole tiles from its top-left corner, one row and column
// more than fit, so it is always covered; the canvas edge clips the rest.
// Nothing for a missing or empty graphic.
void TileGraphic(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic);

// Stretches Graphic into Rect; an icon is first drawn on a bitmap of BackColor,
// so its transparent parts take that colour.
void StretchDrawGraphic(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic,
                        TColor BackColor);
