#include "document/PictureLayer.h"

#include "document/PictureResampler.h"
#include "document/PictureShape.h"
#include "platform/Exceptions.h"
#include "platform/pictures/PixelBudget.h"
#include "platform/pictures/SvgGraphic.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <string>

namespace {

[[noreturn]] void RefuseLook(const std::string& Message) {
    throw EInvalidGraphicOperation("A picture layer's " + Message);
}

void CheckLook(const TPictureLook& Look, int32_t Scale) {
    if (Look.Width < 0 || Look.Height < 0)
        RefuseLook("size cannot be negative (" + std::to_string(Look.Width) + " x " +
                   std::to_string(Look.Height) + ").");
    if (Look.Radius < 0)
        RefuseLook("Radius cannot be negative (" + std::to_string(Look.Radius) + ").");
    if (Look.Alpha < 0 || Look.Alpha > 100)
        RefuseLook("Alpha is " + std::to_string(Look.Alpha) + "; it is 0 to 100.");
    if (Scale < 1)
        RefuseLook("scale is " + std::to_string(Scale) + "; it is at least 1.");
}

// A / B rounded, at least 1: a side kept in proportion never vanishes.
int64_t Proportion(int64_t A, int64_t B) {
    return std::max<int64_t>(1, (2 * A + B) / (2 * B));
}

// One pixel from the sums of premultiplied work: the colour is their ratio,
// the alpha their share scaled by the layer's alpha and the shape's
// coverage, each rounded once.
inline void StraightPixel(const uint64_t* Sums, uint64_t AlphaTimesCoverage, uint8_t* Out) {
    constexpr uint64_t AlphaUnit = 255 * ResampleOne * ResampleOne;
    constexpr uint64_t Whole = AlphaUnit * 100 * CoverageFull;
    // Opaque and fully shown, the most common pixel: divided by constants.
    if (Sums[3] == 255 * AlphaUnit && AlphaTimesCoverage == 100 * CoverageFull) {
        for (int C = 0; C < 3; ++C)
            Out[C] = uint8_t((Sums[C] + AlphaUnit / 2) / AlphaUnit);
        Out[3] = 255;
        return;
    }
    const uint64_t Alpha = (Sums[3] * AlphaTimesCoverage + Whole / 2) / Whole;
    if (Alpha == 0)
        return;
    for (int C = 0; C < 3; ++C)
        Out[C] = uint8_t(std::min<uint64_t>(255, (Sums[C] * 255 + Sums[3] / 2) / Sums[3]));
    Out[3] = uint8_t(Alpha);
}

// A picture drawn at its own size, whole alpha and rectangle, is its own
// pixels: straight ARGB32 (or RGB32) copied into red, green, blue, alpha.
void CopyStraightPixels(const QImage& Source, int64_t FromX, int64_t FromY, TRgbaImage& Result,
                        int64_t Left, int64_t Top, int64_t Width, int64_t Height) {
    const bool Opaque = Source.format() == QImage::Format_RGB32;
    for (int64_t Y = 0; Y < Height; ++Y) {
        const auto* In =
            reinterpret_cast<const uint32_t*>(Source.constScanLine(int(FromY + Y))) + FromX;
        uint8_t* Out = Result.Row(int32_t(Top + Y)) + Left * 4;
        for (int64_t X = 0; X < Width; ++X, ++In, Out += 4) {
            const uint32_t P = *In;
            const uint32_t A = Opaque ? 255 : P >> 24;
            if (A == 0)
                continue;
            Out[0] = uint8_t(P >> 16), Out[1] = uint8_t(P >> 8), Out[2] = uint8_t(P),
            Out[3] = uint8_t(A);
        }
    }
}

} // namespace

void LoadLayerPicture(const UnicodeString& Path, TPicture& Into) {
    const QString Name = QString::fromStdU16String(Path);
    if (Path.empty())
        throw EInvalidGraphic("A picture layer names no picture (its Image is empty).");
    TPicture Loaded;
    Loaded.LoadFromFile(Path);
    if (Loaded.Graphic() == nullptr || Loaded.Width() <= 0 || Loaded.Height() <= 0)
        throw EInvalidGraphic(QStringLiteral("Cannot read picture \"%1\": it holds no pixels")
                                  .arg(Name)
                                  .toStdString());
    CheckPixelBudget(Loaded.Width(), Loaded.Height(),
                     QStringLiteral("The picture \"%1\"").arg(Name).toStdString());
    Into.Assign(&Loaded);
}

TPicturePlacement PlacePicture(int32_t PictureWidth, int32_t PictureHeight,
                               const TPictureLook& Look, int32_t Scale) {
    CheckLook(Look, Scale);
    if (PictureWidth <= 0 || PictureHeight <= 0)
        throw EInvalidGraphicOperation("A picture layer has no picture to draw.");
    const int64_t W = PictureWidth, H = PictureHeight;
    TPicturePlacement Place;
    Place.BoxWidth = int64_t(Look.Width) * Scale;
    Place.BoxHeight = int64_t(Look.Height) * Scale;
    if (Place.BoxWidth == 0 && Place.BoxHeight == 0)
        Place.BoxWidth = W * Scale, Place.BoxHeight = H * Scale;
    else if (Place.BoxWidth == 0)
        Place.BoxWidth = Proportion(Place.BoxHeight * W, H);
    else if (Place.BoxHeight == 0)
        Place.BoxHeight = Proportion(Place.BoxWidth * H, W);
    CheckPixelBudget(Place.BoxWidth, Place.BoxHeight, "A picture layer");

    Place.DrawnWidth = Place.BoxWidth, Place.DrawnHeight = Place.BoxHeight;
    if (Look.Fit != pfStretch) {
        // Which side meets the box's: the narrower for contain, the wider for cover.
        const bool WidthMeets =
            (Place.BoxWidth * H <= Place.BoxHeight * W) == (Look.Fit == pfContain);
        if (WidthMeets)
            Place.DrawnHeight = Proportion(Place.BoxWidth * H, W);
        else
            Place.DrawnWidth = Proportion(Place.BoxHeight * W, H);
    }
    // A cover of a very long picture is drawn only in part, but its full
    // length still has to fit the arithmetic of its weights.
    if (Place.DrawnWidth > MaxPicturePixels || Place.DrawnHeight > MaxPicturePixels)
        throw EOutOfResources("A picture layer's picture would be drawn " +
                              std::to_string(Place.DrawnWidth) + " x " +
                              std::to_string(Place.DrawnHeight) +
                              " pixels to cover its box; at most 64 million a side are drawn.");
    Place.Left = (Place.BoxWidth - Place.DrawnWidth) / 2;
    Place.Top = (Place.BoxHeight - Place.DrawnHeight) / 2;
    return Place;
}

TRgbaImage DrawPictureLayer(const TPicture& Picture, const TPictureLook& Look, int32_t Scale) {
    const TGraphic* Graphic = Picture.Graphic();
    const TPicturePlacement Place =
        PlacePicture(Graphic ? Graphic->Width() : 0, Graphic ? Graphic->Height() : 0, Look, Scale);
    TRgbaImage Result(int32_t(Place.BoxWidth), int32_t(Place.BoxHeight));

    // The part of the drawn picture inside the box, in the drawn picture's pixels.
    const int64_t Left = std::max<int64_t>(0, -Place.Left);
    const int64_t Top = std::max<int64_t>(0, -Place.Top);
    const int64_t Right = std::min(Place.DrawnWidth, Place.BoxWidth - Place.Left);
    const int64_t Bottom = std::min(Place.DrawnHeight, Place.BoxHeight - Place.Top);

    if (Right <= Left || Bottom <= Top)
        return Result;

    // An SVG is drawn again at the size it is shown, sharp, rather than
    // enlarged from the raster of its own size: then it is taken as it is.
    QImage Source = Graphic->Image();
    int64_t SourceWidth = Graphic->Width(), SourceHeight = Graphic->Height();
    int64_t DrawnWidth = Place.DrawnWidth, DrawnHeight = Place.DrawnHeight;
    int64_t FromX = Left, FromY = Top;
    if (const auto* Svg = dynamic_cast<const TSvgGraphic*>(Graphic);
        Svg != nullptr && (DrawnWidth != SourceWidth || DrawnHeight != SourceHeight)) {
        Source = Svg->Render(QSize(int(DrawnWidth), int(DrawnHeight)),
                             QRect(int(Left), int(Top), int(Right - Left), int(Bottom - Top)));
        SourceWidth = DrawnWidth = Right - Left;
        SourceHeight = DrawnHeight = Bottom - Top;
        FromX = FromY = 0;
    }
    const int64_t BoxLeft = Place.Left + Left, BoxTop = Place.Top + Top;
    if (SourceWidth == DrawnWidth && SourceHeight == DrawnHeight && Look.Alpha == 100 &&
        Look.Shape == psRect &&
        (Source.format() == QImage::Format_ARGB32 || Source.format() == QImage::Format_RGB32)) {
        CopyStraightPixels(Source, FromX, FromY, Result, BoxLeft, BoxTop, Right - Left,
                           Bottom - Top);
        return Result;
    }
    const TResampleAxis Columns =
        ResampleAxis(SourceWidth, DrawnWidth, FromX, FromX + (Right - Left));
    const TResampleAxis Rows =
        ResampleAxis(SourceHeight, DrawnHeight, FromY, FromY + (Bottom - Top));

    TShapeCoverage Shape(Look.Shape, Place.BoxWidth, Place.BoxHeight, double(Look.Radius) * Scale);
    std::vector<int32_t> Coverage(size_t(Right - Left));
    ResamplePremultiplied(Source, Columns, Rows, [&](int32_t Row, const uint64_t* Sums) {
        const int64_t Y = BoxTop + Row;
        Shape.Row(Y, BoxLeft, int32_t(Coverage.size()), Coverage.data());
        uint8_t* Out = Result.Row(int32_t(Y)) + BoxLeft * 4;
        for (size_t X = 0; X < Coverage.size(); ++X, Sums += 4, Out += 4)
            if (Coverage[X] != 0 && Sums[3] != 0)
                StraightPixel(Sums, uint64_t(Look.Alpha) * uint64_t(Coverage[X]), Out);
    });
    return Result;
}
