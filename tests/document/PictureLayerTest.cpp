/*
 * Checks picture layers: fitting to a box, resampling, alpha, shapes, SVG, errors and the reuse of
 * kept drawings. Pictures are either built in memory with PictureOf or saved to a temporary folder
 * and loaded, and the drawn layer is read back pixel by pixel through At. Expected values are
 * points worked out by hand or come from slow floating-point references in the first part. The
 * last test goes through the kept pictures, which outlive a single test and so are cleared first.
 */
#include "document/PictureLayer.h"
#include "document/PictureCache.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using TRgba = std::array<int, 4>;

// The caller owns the picture. Building it from pixels in memory keeps file decoding out of the
// drawing tests.
std::unique_ptr<TPicture> PictureOf(const QImage& Image) {
    TGraphic Graphic;
    Graphic.SetImage(Image);
    auto Picture = std::make_unique<TPicture>();
    Picture->SetGraphic(&Graphic);
    return Picture;
}

// Four bytes a pixel, red first, with the colour not multiplied by alpha. Nothing checks X and Y,
// so they must lie inside the image.
TRgba At(const TRgbaImage& Image, int X, int Y) {
    const uint8_t* P = Image.Row(Y) + size_t(X) * 4;
    return {P[0], P[1], P[2], P[3]};
}

// 40 x 20: ten green columns, twenty red, ten blue.
QImage Stripes() {
    QImage Image(40, 20, QImage::Format_ARGB32);
    Image.fill(qRgb(255, 0, 0));
    for (int Y = 0; Y < 20; ++Y)
        for (int X = 0; X < 10; ++X) {
            Image.setPixel(X, Y, qRgb(0, 255, 0));
            Image.setPixel(39 - X, Y, qRgb(0, 0, 255));
        }
    return Image;
}

QImage Uniform(int Width, int Height, QRgb Colour) {
    QImage Image(Width, Height, QImage::Format_ARGB32);
    Image.fill(Colour);
    return Image;
}

constexpr TRgba Clear{0, 0, 0, 0}, Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255};

// A slow resampler in floating point: each drawn pixel the area average of
// the source it covers when smaller, bilinear when larger.
std::vector<std::pair<int, double>> ReferenceTaps(int Source, int Drawn, int I) {
    std::vector<std::pair<int, double>> Taps;
    if (Drawn < Source) {
        // The drawn pixel covers the source from Begin to End, and each source pixel weighs by its
        // part of that span. With 23 pixels drawn as 5, pixel 0 covers 0 to 4.6: pixels 0 to 3
        // weigh 1 / 4.6 each and pixel 4 weighs 0.6 / 4.6, together 1.
        const double Begin = double(I) * Source / Drawn, End = double(I + 1) * Source / Drawn;
        for (int K = int(std::floor(Begin)); K < int(std::ceil(End)); ++K)
            Taps.push_back(
                {K, (std::min(End, K + 1.0) - std::max(Begin, double(K))) / (End - Begin)});
        return Taps;
    }
    const double U = std::clamp((I + 0.5) * Source / Drawn - 0.5, 0.0, Source - 1.0);
    const int K = std::min(int(U), Source - 1);
    Taps.push_back({K, 1 - (U - K)});
    if (K + 1 < Source)
        Taps.push_back({K + 1, U - K});
    return Taps;
}

TRgba ReferencePixel(const QImage& Image, int DrawnWidth, int DrawnHeight, int X, int Y) {
    double Sums[4] = {};
    for (const auto& [Row, RowWeight] : ReferenceTaps(Image.height(), DrawnHeight, Y))
        for (const auto& [Column, ColumnWeight] : ReferenceTaps(Image.width(), DrawnWidth, X)) {
            const QRgb P = Image.pixel(Column, Row);
            // Colours are weighed by alpha as well, so a clear pixel adds nothing of its hidden
            // colour; dividing by Sums[3] below takes the alpha out again.
            const double W = RowWeight * ColumnWeight * qAlpha(P);
            Sums[0] += W * qRed(P), Sums[1] += W * qGreen(P), Sums[2] += W * qBlue(P);
            Sums[3] += W;
        }
    // An alpha that rounds to 0 is expected as all zeros, which also avoids dividing by a sum of
    // zero.
    if (Sums[3] < 0.5)
        return Clear;
    return {int(std::lround(Sums[0] / Sums[3])), int(std::lround(Sums[1] / Sums[3])),
            int(std::lround(Sums[2] / Sums[3])), int(std::lround(Sums[3]))};
}

// The share of a Width x Height pixel box that the shape covers in pixel
// (X, Y): 1024 rows a pixel, each measured exactly across.
double ReferenceCoverage(TPictureShape Shape, double Width, double Height, double Radius, int X,
                         int Y) {
    // The radius is limited to half the shorter side, where opposite corners meet: 50 on a box of
    // 40 x 30 becomes 15.
    Radius = std::min({Radius, Width / 2, Height / 2});
    double Area = 0;
    for (int S = 0; S < 1024; ++S) {
        const double T = Y + (S + 0.5) / 1024;
        double Left = 0, Right = Width;
        if (Shape == psCircle) {
            // V runs from -1 at the top to 1 at the bottom, and the half width follows from the
            // ellipse equation, so a box that is not square gives an ellipse.
            const double V = (T - Height / 2) / (Height / 2);
            const double Half = V * V < 1 ? Width / 2 * std::sqrt(1 - V * V) : 0;
            Left = Width / 2 - Half, Right = Width / 2 + Half;
        } else {
            // How far the row lies into a corner's curve, 0 along the straight sides. With radius
            // 12 and T = 2, Dy is 10 and the side moves in by 12 - sqrt(144 - 100), about 5.4.
            const double Dy = T < Radius            ? Radius - T
                              : T > Height - Radius ? T - Height + Radius
                                                    : 0;
            const double Inset = Radius - std::sqrt(std::max(0.0, Radius * Radius - Dy * Dy));
            Left = Inset, Right = Width - Inset;
        }
        Area += std::max(0.0, std::min(Right, X + 1.0) - std::max(Left, double(X))) / 1024;
    }
    return Area;
}

} // namespace

TEST(PictureLayer, FitsThePictureToItsBox) {
    struct Point {
        int X, Y;
        TRgba Expected;
    };
    struct Case {
        const char* Name;
        TPictureLook Look;
        int32_t Scale;
        int Width, Height;
        std::vector<Point> Points;
    };
    // A size left at 0 is not given. The picture is 40 x 20, so contain in 20 x 20 draws it 20 x
    // 10 with (20 - 10) / 2 = 5 clear rows above and below. Cover in 20 x 20 keeps its size and
    // cuts ten columns from each side, which leaves only red. Where the picture is enlarged, the
    // points stay off the stripe edges, as colours blend there.
    const Case Cases[] = {
        {"own size", {}, 1, 40, 20, {{0, 0, Green}, {10, 19, Red}, {39, 5, Blue}}},
        {"own size at scale 2", {}, 2, 80, 40, {{0, 0, Green}, {22, 39, Red}, {79, 0, Blue}}},
        {"height kept in proportion",
         {.Width = 20},
         1,
         20,
         10,
         {{4, 0, Green}, {5, 9, Red}, {14, 3, Red}, {15, 3, Blue}}},
        {"width kept in proportion, scaled",
         {.Height = 5},
         2,
         20,
         10,
         {{4, 0, Green}, {5, 9, Red}, {15, 3, Blue}}},
        {"contain: centred between clear margins",
         {.Width = 20, .Height = 20},
         1,
         20,
         20,
         {{0, 4, Clear}, {0, 5, Green}, {10, 14, Red}, {19, 14, Blue}, {19, 15, Clear}}},
        {"contain: a wide box leaves the sides clear",
         {.Width = 50, .Height = 10},
         1,
         50,
         10,
         {{14, 5, Clear}, {15, 5, Green}, {24, 0, Red}, {34, 9, Blue}, {35, 9, Clear}}},
        {"cover: cropped to the middle",
         {.Width = 20, .Height = 20, .Fit = pfCover},
         1,
         20,
         20,
         {{0, 0, Red}, {19, 19, Red}, {10, 10, Red}}},
        {"cover: cropped and enlarged",
         {.Width = 30, .Height = 30, .Fit = pfCover},
         1,
         30,
         30,
         {{15, 0, Red}, {15, 29, Red}}},
        {"stretch",
         {.Width = 8, .Height = 20, .Fit = pfStretch},
         1,
         8,
         20,
         {{0, 0, Green}, {3, 19, Red}, {7, 10, Blue}}},
    };
    const auto Picture = PictureOf(Stripes());
    for (const Case& C : Cases) {
        const TRgbaImage Drawn = DrawPictureLayer(*Picture, C.Look, C.Scale);
        // Stops the test on a wrong size, since reading the points could then leave the image.
        ASSERT_EQ(Drawn.Width, C.Width) << C.Name;
        ASSERT_EQ(Drawn.Height, C.Height) << C.Name;
        for (const Point& P : C.Points)
            EXPECT_EQ(At(Drawn, P.X, P.Y), P.Expected) << C.Name << " at " << P.X << ", " << P.Y;
    }
}

TEST(PictureLayer, ResamplesAsTheAreaAverageOrBilinearReference) {
    struct Case {
        int PictureWidth, PictureHeight, Width, Height;
    };
    // Smaller, the same, larger, mixed, and far smaller: hundreds of source
    // pixels to one drawn pixel, where rounding each weight alone would fail.
    const Case Cases[] = {{23, 17, 5, 4},   {23, 17, 11, 9}, {23, 17, 23, 17},
                          {23, 17, 46, 34}, {23, 17, 70, 7}, {23, 17, 9, 60},
                          {1500, 3, 4, 2},  {2, 900, 5, 3},  {6000, 2, 2, 1}};
    // A fixed seed gives the same pictures on each run, so a failure can be repeated.
    QRandomGenerator Random(7);
    for (const Case& C : Cases) {
        QImage Image(C.PictureWidth, C.PictureHeight, QImage::Format_ARGB32);
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                Image.setPixel(X, Y,
                               qRgba(int(Random.bounded(256)), int(Random.bounded(256)),
                                     int(Random.bounded(256)), int(Random.bounded(256))));
        const auto Picture = PictureOf(Image);
        const TRgbaImage Drawn =
            DrawPictureLayer(*Picture, {.Width = C.Width, .Height = C.Height, .Fit = pfStretch}, 1);
        int Worst = 0;
        for (int Y = 0; Y < C.Height; ++Y)
            for (int X = 0; X < C.Width; ++X) {
                const TRgba Expected = ReferencePixel(Image, C.Width, C.Height, X, Y);
                const TRgba Got = At(Drawn, X, Y);
                // A faint pixel's colour is a ratio of small sums: compared where it shows.
                const int Channels = Expected[3] >= 16 ? 4 : 1;
                // Counted from alpha down, so that with Channels = 1 the alpha alone is compared.
                for (int Channel = 0; Channel < Channels; ++Channel)
                    Worst = std::max(Worst, std::abs(Got[3 - Channel] - Expected[3 - Channel]));
            }
        EXPECT_LE(Worst, 1) << C.PictureWidth << " x " << C.PictureHeight << " drawn " << C.Width
                            << " x " << C.Height;
    }
}

TEST(PictureLayer, KeepsTheColourOfFaintPixels) {
    // Left half a faint orange, right half clear with a colour that must not leak in.
    QImage Image(4, 2, QImage::Format_ARGB32);
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 0; X < 4; ++X)
            Image.setPixel(X, Y, X < 2 ? qRgba(200, 100, 50, 3) : qRgba(0, 255, 255, 0));
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("faint.png");
    // PNG is lossless and stores colour not multiplied by alpha, so the file keeps 200, 100, 50 at
    // alpha 3 and even the colour of the clear half.
    ASSERT_TRUE(Image.save(Name));
    TPicture Picture;
    LoadLayerPicture(Name.toStdU16String(), Picture);

    const TRgbaImage Own = DrawPictureLayer(Picture, {}, 1);
    EXPECT_EQ(At(Own, 1, 1), (TRgba{200, 100, 50, 3}));
    EXPECT_EQ(At(Own, 2, 1), Clear);
    const TRgbaImage Halved = DrawPictureLayer(Picture, {.Width = 2, .Height = 1}, 1);
    EXPECT_EQ(At(Halved, 0, 0), (TRgba{200, 100, 50, 3}));
    EXPECT_EQ(At(Halved, 1, 0), Clear);
    // Across the edge: the orange with half its alpha, not darkened or tinted.
    const TRgbaImage Single = DrawPictureLayer(Picture, {.Width = 1, .Height = 1}, 1);
    // Orange covers half the pixel: alpha 3 / 2 = 1.5, rounded to 2. Weighed by alpha, the clear
    // half adds nothing to the colour.
    EXPECT_EQ(At(Single, 0, 0), (TRgba{200, 100, 50, 2}));
}

TEST(PictureLayer, AlphaScalesTheAlphaRoundedOnce) {
    const auto Picture = PictureOf(Uniform(3, 3, qRgba(10, 20, 30, 200)));
    // 200 * 33 / 100 is 66 and 200 * 1 / 100 is 2. At 0 the colour goes too, so the pixel equals
    // Clear.
    const std::pair<int, int> Cases[] = {{100, 200}, {50, 100}, {33, 66}, {1, 2}, {0, 0}};
    for (const auto& [Alpha, Expected] : Cases) {
        const TRgbaImage Drawn = DrawPictureLayer(*Picture, {.Alpha = Alpha}, 1);
        const TRgba Colour{10, 20, 30, Expected};
        EXPECT_EQ(At(Drawn, 1, 1), Expected == 0 ? Clear : Colour) << "Alpha " << Alpha;
    }
}

TEST(PictureLayer, ShapesCoverTheirAreaWithExactInsideAndOutside) {
    struct Case {
        TPictureShape Shape;
        int Width, Height, Radius, Scale;
    };
    const Case Cases[] = {
        {psCircle, 64, 48, 0, 1},   {psCircle, 33, 33, 0, 1},   {psCircle, 7, 40, 0, 2},
        {psRounded, 60, 40, 12, 1}, {psRounded, 40, 30, 50, 1}, {psRounded, 30, 20, 5, 3},
    };
    for (const Case& C : Cases) {
        const auto Picture = PictureOf(Uniform(C.Width, C.Height, qRgb(90, 160, 220)));
        const TRgbaImage Drawn =
            DrawPictureLayer(*Picture, {.Shape = C.Shape, .Radius = C.Radius}, C.Scale);
        ASSERT_EQ(Drawn.Width, C.Width * C.Scale);
        int Worst = 0, Inside = 0, Outside = 0;
        for (int Y = 0; Y < Drawn.Height; ++Y)
            for (int X = 0; X < Drawn.Width; ++X) {
                // The radius is given for scale 1 and grows with the layer: 5 at scale 3 is 15 in
                // a drawing of 90 x 60.
                const double Share = ReferenceCoverage(C.Shape, Drawn.Width, Drawn.Height,
                                                       double(C.Radius) * C.Scale, X, Y);
                const TRgba Got = At(Drawn, X, Y);
                if (Share >= 1 - 1e-9) {
                    ++Inside;
                    EXPECT_EQ(Got, (TRgba{90, 160, 220, 255})) << X << ", " << Y;
                } else if (Share <= 1e-9) {
                    ++Outside;
                    EXPECT_EQ(Got, Clear) << X << ", " << Y;
                } else {
                    Worst = std::max(Worst, std::abs(Got[3] - int(std::lround(Share * 255))));
                    // An edge pixel fades by its alpha and keeps its colour; multiplied by alpha,
                    // 90 would come out lower. A pixel whose alpha is 0 has no colour to compare.
                    if (Got[3] != 0) {
                        EXPECT_EQ(Got[0], 90);
                    }
                }
            }
        // Sixteen rows a pixel, each measured exactly across: an edge pixel
        // is off by a few levels at most.
        EXPECT_LE(Worst, 4) << "shape " << C.Shape << ", " << C.Width << " x " << C.Height;
        // Shows that both exact branches were reached; without these counts they could pass by
        // never running.
        EXPECT_GT(Inside, 0);
        EXPECT_GT(Outside, 0);
    }
}

TEST(PictureLayer, DrawsAnSvgSharpAtTheSizeItIsShown) {
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("half.svg");
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
               "<rect width='5' height='10' fill='#000'/></svg>");
    File.close();
    TPicture Picture;
    LoadLayerPicture(Name.toStdU16String(), Picture);
    const TRgbaImage Drawn = DrawPictureLayer(Picture, {.Width = 100, .Height = 100}, 1);
    // Enlarged from ten pixels the edge would blur over ten; drawn, it stays one pixel.
    EXPECT_EQ(At(Drawn, 49, 50), (TRgba{0, 0, 0, 255}));
    EXPECT_EQ(At(Drawn, 50, 50), Clear);
    // Cover draws the square 40 x 40 and cuts it to 20 rows; the edge stays at half the width,
    // between columns 19 and 20.
    const TRgbaImage Covered =
        DrawPictureLayer(Picture, {.Width = 40, .Height = 20, .Fit = pfCover}, 1);
    EXPECT_EQ(At(Covered, 19, 10), (TRgba{0, 0, 0, 255}));
    EXPECT_EQ(At(Covered, 20, 10), Clear);
}

TEST(PictureLayer, ReadsEachFormat) {
    QTemporaryDir Dir;
    for (const char* Format : {"png", "jpg", "bmp", "webp"}) {
        const QString Name = Dir.filePath(QStringLiteral("p.%1").arg(Format));
        // Saving needs Qt's support for the format; without its plugin for webp the test stops
        // here.
        ASSERT_TRUE(Uniform(6, 4, qRgb(0, 0, 255)).save(Name)) << Format;
        TPicture Picture;
        LoadLayerPicture(Name.toStdU16String(), Picture);
        EXPECT_EQ(Picture.Width(), 6) << Format;
        const TRgba Middle = At(DrawPictureLayer(Picture, {}, 1), 3, 2);
        EXPECT_GT(Middle[2], 240) << Format;
        EXPECT_EQ(Middle[3], 255) << Format;
    }
}

TEST(PictureLayer, RefusesBadInputWithAClearMessage) {
    QTemporaryDir Dir;
    const auto Write = [&Dir](const char* Name, const QByteArray& Bytes) {
        QFile File(Dir.filePath(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Dir.filePath(Name).toStdU16String();
    };
    struct LoadCase {
        UnicodeString Path;
        const char* Message;
    };
    // The SVG is a short text that asks for 20000 x 20000 pixels, so its size has to be judged by
    // what it declares and not by the length of the file.
    const LoadCase Loads[] = {
        {u"", "names no picture"},
        {Dir.filePath("missing.png").toStdU16String(), "the file does not exist"},
        {Write("text.png", "not a picture at all"), "not a picture in a supported format"},
        {Write("huge.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20000' "
                           "height='20000'/>"),
         "too large"},
    };
    for (const LoadCase& C : Loads) {
        TPicture Picture;
        try {
            LoadLayerPicture(C.Path, Picture);
            ADD_FAILURE() << "no error for " << C.Message;
        } catch (const Exception& Error) {
            EXPECT_NE(std::string(Error.what()).find(C.Message), std::string::npos) << Error.what();
        }
        // A failed load leaves the picture empty, not half filled.
        EXPECT_EQ(Picture.Graphic(), nullptr);
    }

    struct DrawCase {
        TPictureLook Look;
        int32_t Scale;
        const char* Message;
    };
    // The limit applies to the drawn size. 9000 wide gives 4500 high for this 2:1 picture, and
    // scale 8 makes that 72000 x 36000. A side not given shows as 0 in the message, as in -1 x 0.
    const DrawCase Draws[] = {
        {{.Width = -1}, 1, "size cannot be negative (-1 x 0)"},
        {{.Height = -3}, 1, "size cannot be negative (0 x -3)"},
        {{.Shape = psRounded, .Radius = -2}, 1, "Radius cannot be negative"},
        {{.Alpha = 101}, 1, "Alpha is 101; it is 0 to 100"},
        {{}, 0, "scale is 0"},
        {{.Width = 20000, .Height = 20000}, 1, "20000 x 20000 pixels; at most 64 million"},
        {{.Width = 9000}, 8, "72000 x 36000 pixels"},
    };
    const auto Picture = PictureOf(Stripes());
    for (const DrawCase& C : Draws) {
        try {
            DrawPictureLayer(*Picture, C.Look, C.Scale);
            ADD_FAILURE() << "no error for " << C.Message;
        } catch (const Exception& Error) {
            EXPECT_NE(std::string(Error.what()).find(C.Message), std::string::npos) << Error.what();
        }
    }
    EXPECT_THROW(DrawPictureLayer(TPicture(), {}, 1), EInvalidGraphicOperation);
}

// A kept picture layer is the file as it is now: rewritten, it is drawn
// anew; kept, one drawing is shared; gone, it is refused as before.
TEST(PictureLayer, KeptPicturesFollowTheirFile) {
    // Kept pictures last beyond a test, so those left by an earlier one are dropped first.
    ForgetKeptPictures();
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("logo.png");
    const UnicodeString Path = Name.toStdU16String();
    TPictureLook Look;
    Look.Width = 8;
    Look.Height = 8;

    ASSERT_TRUE(Uniform(4, 4, qRgb(255, 0, 0)).save(Name));
    const auto Red = KeptPictureLayer(Path, Look, 1);
    EXPECT_EQ(At(*Red, 3, 3), (TRgba{255, 0, 0, 255}));
    // The pointers are compared, not the pixels: the second call returns the very same drawing.
    // Another Look needs a drawing of its own.
    EXPECT_EQ(KeptPictureLayer(Path, Look, 1), Red);
    Look.Shape = psCircle;
    EXPECT_NE(KeptPictureLayer(Path, Look, 1), Red);
    Look.Shape = psRect;

    // Another picture under the same name, of another size of file.
    ASSERT_TRUE(QFile::remove(Name));
    // File times can be too coarse to tell two quick saves apart, so the new file differs in size
    // as well.
    ASSERT_TRUE(Uniform(5, 3, qRgb(0, 0, 255)).save(Name));
    const auto Blue = KeptPictureLayer(Path, Look, 1);
    // 5 x 3 contained in 8 x 8 is drawn about 5 rows high in the middle, so row 3 is inside the
    // picture and not in the clear margin.
    EXPECT_EQ(At(*Blue, 3, 3), (TRgba{0, 0, 255, 255}));
    EXPECT_EQ(KeptLayerPicture(Path)->Width(), 5);

    ASSERT_TRUE(QFile::remove(Name));
    // The blue drawing was kept a moment ago, yet with the file gone it must not be handed out.
    EXPECT_THROW(KeptPictureLayer(Path, Look, 1), Exception);
    EXPECT_THROW(KeptTexture(Path), Exception);
}
