/*
 * Draws a graphic into a rectangle, either repeated at its own size or stretched, with icons
 * taking a detour through a bitmap.
 */
#include "engine/GraphicDrawing.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Graphic.h"

void TileGraphic(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic) {
    if (Graphic == nullptr || Graphic->Empty())
        return;
    const int32_t Width = Graphic->Width();
    const int32_t Height = Graphic->Height();
    // A height of 100 with tiles of 30 gives 3 + 1 = 4 rows, 120 pixels. The division needs a
    // graphic with a size above zero.
    const int32_t Rows = (Rect.Bottom - Rect.Top) / Height + 1;
    const int32_t Columns = (Rect.Right - Rect.Left) / Width + 1;
    Canvas.TileDraw(Rect.Left, Rect.Top, Columns, Rows, *Graphic);
}

void StretchDrawGraphic(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic,
                        TColor BackColor) {
    if (Graphic == nullptr || Graphic->Empty())
        return;
    if (!Graphic->IsIcon()) {
        Canvas.StretchDraw(Rect, *Graphic);
        return;
    }
    // The icon is drawn at its own size first; only the finished bitmap is stretched.
    TBitmap Flat;
    Flat.SetSize(Graphic->Width(), Graphic->Height());
    Flat.Canvas().Brush().SetColor(BackColor);
    Flat.Canvas().FillRect(Bounds(0, 0, Graphic->Width(), Graphic->Height()));
    Flat.Canvas().Draw(0, 0, *Graphic);
    Canvas.StretchDraw(Rect, Flat);
}
