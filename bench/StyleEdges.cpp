// style_edges: how far the styles' edges on real text lie from an exact
// band. DejaVu Sans Bold at 96 px, "Tessavane Rag": the reference is the text
// drawn at 8 times its size without anti-aliasing, the band cut from the
// exact distance transform there and averaged 8 x 8 back to one pixel, placed
// at the 1/8 pixel shift that fits best. The figure is the mean alpha error
// (0 .. 255) over the pixels the reference covers in part, for the normal,
// high and best qualities; the fill alone is the floor the glyphs set.
//
// The 8 x reference is itself off on curves: the nearest inside sample lies
// nearer the edge than half a sample, so its band comes out wide (by 9 levels
// on a disc's 8 px band; 5 at 16 x). STYLE_EDGES_FINE=16 builds the reference
// at 16 x for a short text; --disc measures the distances and the reference
// against a disc known exactly; STYLE_EDGES_MAPS=FOLDER keeps each case's
// error as a picture.
//
//   style_edges [TEXT | --disc]
#include "engine/DistanceTransform.h"
#include "engine/StyleShape.h"
#include "engine/TextEngine.h"
#include "engine/TextGlow.h"
#include "engine/TextStroke.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Reference samples per pixel side: 8, or STYLE_EDGES_FINE.
int32_t Fine = 8;
constexpr int32_t Margin = 30; // pixels around the text, for the widest band

struct TRaster {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Bytes;
    TConstRasterView View() const { return TConstRasterView{Bytes.data(), Width, Height, Width}; }
};

// The text's mask at a quality, Margin pixels (times Scale) of nothing around it.
TRaster TextMask(const UnicodeString& Text, int32_t Pixels, TAAQuality Quality, int32_t Scale) {
    TBitmap Target;
    Target.SetSize(16, 16);
    TCanvas& Canvas = Target.Canvas();
    Canvas.Font().SetName(u"DejaVu Sans");
    Canvas.Font().SetHeight(-Pixels * Scale);
    Canvas.Font().SetStyle({fsBold});
    TTextDrawer Drawer(&Canvas);
    Drawer.SetQuality(Quality);
    TTextMask& Mask = Drawer.Mask();
    Mask.Render(Text);
    const int32_t Pad = Margin * Scale;
    TRaster Result{Mask.Width() + 2 * Pad, Mask.Height() + 2 * Pad, {}};
    Result.Bytes.assign(size_t(Result.Width) * size_t(Result.Height), 0);
    const TConstRasterView Rows = std::as_const(Mask).View();
    for (int32_t Y = 0; Y < Rows.Height; ++Y)
        std::copy_n(Rows.Row(Y), Rows.Width, &Result.Bytes[size_t(Y + Pad) * Result.Width + Pad]);
    return Result;
}

// Summed counts of a fine raster's set samples, for box averages at any shift.
struct TSums {
    int32_t Width, Height;
    std::vector<int32_t> Table; // (Width + 1) x (Height + 1)
    explicit TSums(const std::vector<uint8_t>& Set, int32_t W, int32_t H)
        : Width(W), Height(H), Table(size_t(W + 1) * size_t(H + 1), 0) {
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                Table[size_t(Y + 1) * (W + 1) + X + 1] =
                    Set[size_t(Y) * W + X] + Table[size_t(Y) * (W + 1) + X + 1] +
                    Table[size_t(Y + 1) * (W + 1) + X] - Table[size_t(Y) * (W + 1) + X];
    }
    // Set samples in the Fine x Fine block from (X, Y); beyond the raster none.
    int32_t Block(int32_t X, int32_t Y) const {
        const auto C = [](int32_t V, int32_t Max) { return std::clamp(V, 0, Max); };
        const int32_t X0 = C(X, Width), X1 = C(X + Fine, Width), Y0 = C(Y, Height),
                      Y1 = C(Y + Fine, Height);
        const auto T = [&](int32_t Px, int32_t Py) { return Table[size_t(Py) * (Width + 1) + Px]; };
        return T(X1, Y1) - T(X0, Y1) - T(X1, Y0) + T(X0, Y0);
    }
};

// The fine text's signed distances in fine pixels, centre to the edge.
std::vector<float> FineDistances(const TRaster& Fine8, int32_t Reach) {
    const std::vector<uint32_t> In = SquaredDistances(Fine8.View(), dtToInside, Reach);
    const std::vector<uint32_t> Out = SquaredDistances(Fine8.View(), dtToOutside, Reach);
    std::vector<float> S(In.size());
    for (size_t I = 0; I < S.size(); ++I)
        S[I] = Fine8.Bytes[I] >= InsideThreshold ? -(std::sqrt(float(Out[I])) - 0.5f)
                                                 : std::sqrt(float(In[I])) - 0.5f;
    return S;
}

struct TScore {
    double Error;
    int32_t Dx, Dy;
};

// The best-placed mean error of Layer (Margin pixels around the text) against
// the reference, each fine sample counted in by Weight (0 .. 1) of its distance.
TScore Score(const TRaster& Layer, const TRaster& Fine8, const std::vector<float>& Distances,
             const std::function<double(float)>& Weight) {
    // Weights in 1/64: a sample's share of its block.
    std::vector<uint8_t> Set(Distances.size());
    for (size_t I = 0; I < Distances.size(); ++I)
        Set[I] = uint8_t(std::lround(Weight(Distances[I]) * 64));
    const TSums Sums(Set, Fine8.Width, Fine8.Height);
    TScore Best{1e9, 0, 0};
    for (int32_t Dy = -Fine; Dy <= Fine; ++Dy)
        for (int32_t Dx = -Fine; Dx <= Fine; ++Dx) {
            double Sum = 0;
            int64_t Count = 0;
            for (int32_t Y = 0; Y < Layer.Height; ++Y)
                for (int32_t X = 0; X < Layer.Width; ++X) {
                    const int32_t R =
                        255 * Sums.Block(X * Fine + Dx, Y * Fine + Dy) / (64 * Fine * Fine);
                    if (R == 0 || R == 255)
                        continue;
                    Sum += std::abs(R - int32_t(Layer.Bytes[size_t(Y) * Layer.Width + X]));
                    ++Count;
                }
            const double Mean = Count > 0 ? Sum / double(Count) : 0;
            if (Mean < Best.Error)
                Best = {Mean, Dx, Dy};
        }
    // STYLE_EDGES_MAPS=FOLDER keeps each case's error as a grey picture:
    // 128 where the layer is right, lighter where it covers too much.
    if (const char* Folder = std::getenv("STYLE_EDGES_MAPS"); Folder != nullptr) {
        static int32_t Counter = 0;
        const std::string Path = std::string(Folder) + "/map" + std::to_string(Counter++) + ".pgm";
        QImage Map(Layer.Width, Layer.Height, QImage::Format_Grayscale8);
        for (int32_t Y = 0; Y < Layer.Height; ++Y)
            for (int32_t X = 0; X < Layer.Width; ++X) {
                const int32_t R =
                    255 * Sums.Block(X * Fine + Best.Dx, Y * Fine + Best.Dy) / (64 * Fine * Fine);
                const int32_t D = int32_t(Layer.Bytes[size_t(Y) * Layer.Width + X]) - R;
                Map.scanLine(Y)[X] = uint8_t(std::clamp(128 + 2 * D, 0, 255));
            }
        Map.save(QString::fromStdString(Path));
    }
    return Best;
}

TRaster FromLayer(const TTextMask& Layer) {
    TRaster Result{Layer.Width(), Layer.Height(), {}};
    const TConstRasterView Rows = Layer.View();
    for (int32_t Y = 0; Y < Rows.Height; ++Y)
        Result.Bytes.insert(Result.Bytes.end(), Rows.Row(Y), Rows.Row(Y) + Rows.Width);
    return Result;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication App(argc, argv);
    const std::string Utf8 = argc > 1 ? argv[1] : "Tessavane Rag";
    if (const char* Samples = std::getenv("STYLE_EDGES_FINE"); Samples != nullptr)
        Fine = std::clamp(std::atoi(Samples), 2, 32);
    if (Utf8 == "--disc") {
        // The distances' own error around a disc sampled 16 x 16 a pixel.
        constexpr int32_t Size = 100, Samples = 16;
        const double Cx = 50.3, Cy = 49.6, R = 20.2;
        TRaster Disc{Size, Size, std::vector<uint8_t>(Size * Size)};
        for (int32_t Y = 0; Y < Size; ++Y)
            for (int32_t X = 0; X < Size; ++X) {
                int32_t In = 0;
                for (int32_t Sy = 0; Sy < Samples; ++Sy)
                    for (int32_t Sx = 0; Sx < Samples; ++Sx)
                        In += std::hypot(X + (Sx + 0.5) / Samples - 0.5 - Cx,
                                         Y + (Sy + 0.5) / Samples - 0.5 - Cy) <= R;
                Disc.Bytes[size_t(Y) * Size + X] = uint8_t(255 * In / (Samples * Samples));
            }
        const std::vector<float> S = SignedEdgeDistances(Disc.View());
        for (const double Near : {0.0, 1.5, 4.0, 10.0}) {
            double Sum = 0, Signed = 0;
            int32_t Count = 0;
            for (int32_t Y = 0; Y < Size; ++Y)
                for (int32_t X = 0; X < Size; ++X) {
                    const double True = std::hypot(X - Cx, Y - Cy) - R;
                    if (True < Near || True > Near + 2)
                        continue;
                    const double E = S[size_t(Y) * Size + X] - True;
                    Sum += std::abs(E);
                    Signed += E;
                    ++Count;
                }
            std::printf("distance %4.1f..%4.1f: mean error %.4f, bias %+.4f px\n", Near, Near + 2,
                        Sum / Count, Signed / Count);
        }
        // The measure's own error: the disc's band of 8 px built as the text's
        // reference is (Fine samples, exact transform), against the band
        // sampled 64 x 64 from the true distance.
        const int32_t Wide = Size * Fine;
        TRaster Sharp{Wide, Wide, std::vector<uint8_t>(size_t(Wide) * Wide)};
        for (int32_t Y = 0; Y < Wide; ++Y)
            for (int32_t X = 0; X < Wide; ++X)
                Sharp.Bytes[size_t(Y) * Wide + X] =
                    std::hypot((X + 0.5) / Fine - 0.5 - Cx, (Y + 0.5) / Fine - 0.5 - Cy) <= R ? 255
                                                                                              : 0;
        const std::vector<float> D = FineDistances(Sharp, 12 * Fine);
        double Sum = 0, Signed = 0;
        int32_t Count = 0;
        for (int32_t Y = 0; Y < Size; ++Y)
            for (int32_t X = 0; X < Size; ++X) {
                int32_t In = 0, Truth = 0;
                for (int32_t Sy = 0; Sy < Fine; ++Sy)
                    for (int32_t Sx = 0; Sx < Fine; ++Sx)
                        In += D[size_t(Y * Fine + Sy) * Wide + X * Fine + Sx] <= 8.0f * Fine;
                for (int32_t Sy = 0; Sy < 64; ++Sy)
                    for (int32_t Sx = 0; Sx < 64; ++Sx)
                        Truth += std::hypot(X + (Sx + 0.5) / 64 - 0.5 - Cx,
                                            Y + (Sy + 0.5) / 64 - 0.5 - Cy) <= R + 8;
                const int32_t Reference = 255 * In / (Fine * Fine), True = 255 * Truth / 4096;
                if (True == 0 || True == 255)
                    continue;
                Sum += std::abs(Reference - True);
                Signed += Reference - True;
                ++Count;
            }
        std::printf("the %d x reference of an 8 px band against the true one: mean error %.1f, "
                    "bias %+.1f\n",
                    Fine, Sum / Count, Signed / Count);
        return 0;
    }
    const UnicodeString Text = QString::fromStdString(Utf8).toStdU16String();
    constexpr int32_t Pixels = 96;

    const TRaster Fine8 = TextMask(Text, Pixels, aqNone, Fine);
    const std::vector<float> Distances = FineDistances(Fine8, (Margin - 2) * Fine);
    const TAAQuality Qualities[] = {aqNormal, aqHigh, aqBest};
    const char* Names[] = {"normal", "high", "best"};
    std::vector<TRaster> Masks;
    for (const TAAQuality Quality : Qualities)
        Masks.push_back(TextMask(Text, Pixels, Quality, 1));

    const auto Row = [&](const std::string& Name, const std::function<double(float)>& Weight,
                         const std::function<TRaster(TStyleShape&)>& Draw) {
        std::printf("%-28s", Name.c_str());
        for (size_t Q = 0; Q < Masks.size(); ++Q) {
            TStyleShape Shape(Masks[Q].View(), 0);
            const auto Start = std::chrono::steady_clock::now();
            const TRaster Layer = Draw(Shape);
            const double Ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                    .count();
            const TScore S = Score(Layer, Fine8, Distances, Weight);
            std::printf("  %s %5.1f (%+d,%+d %4.0f ms)", Names[Q], S.Error, S.Dx, S.Dy, Ms);
        }
        std::printf("\n");
        std::fflush(stdout);
    };
    const auto Inside = [](float D) { return D <= 0 ? 1.0 : 0.0; };
    Row("fill alone", Inside, [](TStyleShape& Shape) {
        const TConstRasterView C = Shape.Coverage();
        return TRaster{C.Width, C.Height,
                       std::vector<uint8_t>(C.Row(0), C.Row(0) + C.Width * C.Height)};
    });
    for (const int32_t Width : {2, 8, 24})
        Row(
            "outside stroke " + std::to_string(Width) + " px",
            [Width](float D) { return D <= float(Width * Fine) ? 1.0 : 0.0; },
            [Width](TStyleShape& Shape) {
                TTextStroke Stroke;
                Stroke.SetWidth(Width);
                TTextMask Layer(nullptr);
                MakeStrokeLayer(Shape, Stroke, 1, 100, Layer);
                return FromLayer(Layer);
            });
    Row(
        "hollow, centre stroke 8", [](float D) { return std::abs(D) <= 4.0f * Fine ? 1.0 : 0.0; },
        [](TStyleShape& Shape) {
            TTextStroke Stroke;
            Stroke.SetWidth(8);
            Stroke.SetPosition(spCentre);
            TTextMask Layer(nullptr);
            MakeStrokeLayer(Shape, Stroke, 1, 0, Layer);
            return FromLayer(Layer);
        });
    for (const int32_t Spread : {0, 100})
        Row(
            "glow 20, spread " + std::to_string(Spread),
            [Spread](float D) {
                // The solid glow's true end is a step at its size; GlowAt's
                // ramp there is its anti-aliasing.
                if (Spread == 100)
                    return D <= 20.0f * Fine ? 1.0 : 0.0;
                return D <= 0 ? 1.0 : GlowAt(double(D) / Fine, 20, Spread);
            },
            [Spread](TStyleShape& Shape) {
                TTextGlow Glow;
                Glow.SetSize(20);
                Glow.SetSpread(Spread);
                Glow.SetAlpha(100);
                TTextMask Layer(nullptr);
                MakeGlowLayer(Shape, Glow, 1, Layer);
                return FromLayer(Layer);
            });
    return 0;
}
