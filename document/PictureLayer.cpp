// The picture layer at its simplest: the picture scaled to its size, nearest
// pixel, its opacity applied; fit and shape are not drawn.
#include "document/PictureLayer.h"

#include "platform/pictures/PixelBudget.h"

#include <QImage>

#include <algorithm>

void LoadLayerPicture(const UnicodeString& Path, TPicture& Into) {
    Into.LoadFromFile(Path);
}

TRgbaImage DrawPictureLayer(const TPicture& Picture, const TPictureLook& Look, int32_t Scale) {
    if (Picture.Graphic() == nullptr)
        return {};
    const QImage Source = Picture.Graphic()->Image().convertToFormat(QImage::Format_RGBA8888);
    int32_t Width = Look.Width, Height = Look.Height;
    // Zero means the side is derived: both zero take the source's size, one zero keeps its
    // proportions. A 400 by 100 source with Width 200 gives Height 50, and Scale 2 then makes it
    // 400 by 100.
    if (Width == 0 && Height == 0)
        Width = Source.width(), Height = Source.height();
    else if (Width == 0)
        Width =
            std::max(1, int32_t(int64_t(Height) * Source.width() / std::max(1, Source.height())));
    else if (Height == 0)
        Height =
            std::max(1, int32_t(int64_t(Width) * Source.height() / std::max(1, Source.width())));
    Width *= Scale;
    Height *= Scale;
    // Checked before the pixels are allocated.
    CheckPixelBudget(Width, Height, "The picture layer");
    TRgbaImage Result(Width, Height);
    for (int32_t Y = 0; Y < Height; ++Y) {
        const uint8_t* From = Source.constScanLine(int32_t(int64_t(Y) * Source.height() / Height));
        uint8_t* Into = Result.Row(Y);
        for (int32_t X = 0; X < Width; ++X, Into += 4) {
            // The division comes before the multiplication by 4, so the offset falls on a whole
            // pixel: from 4 pixels to 8, X = 5 reads pixel 2, at byte 8.
            const uint8_t* Pixel = From + int64_t(X) * Source.width() / Width * 4;
            std::copy_n(Pixel, 3, Into);
            // Alpha is a percentage, rounded to nearest: 255 at 50 gives 12800 / 100 = 128.
            Into[3] = uint8_t((Pixel[3] * Look.Alpha + 50) / 100);
        }
    }
    return Result;
}
