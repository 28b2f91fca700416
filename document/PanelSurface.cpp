/*
 * Fills the label's background from its own origin with the solid button-face colour.
 */
#include "document/PanelSurface.h"

#include "platform/Canvas.h"

void TPanelSurface::PaintBackground(TCanvas& Canvas, const TRect& Bounds) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.FillRect(Rect(0, 0, Bounds.Width(), Bounds.Height()));
}
