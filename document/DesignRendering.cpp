#include "document/DesignRendering.h"

#include "controls/EffectLabel.h"
#include "controls/TextPlacement.h"
#include "document/DesignLabel.h"
#include "document/PanelSurface.h"
#include "engine/EngineErrors.h"
#include "engine/PixelMath.h"
#include "engine/Random.h"
#include "engine/TextMask.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"
#include "platform/pictures/PixelBudget.h"
#include "platform/text/TextBlock.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace {

int32_t ScaleOf(const TRenderSettings& Settings) {
    return std::clamp(Settings.Scale, 1, 8);
}

// The texture picture as the design draws it, made once a render: none when
// the design does not use it, else enlarged smoothly with the design. The
// enlarged picture counts against the pixel budget before it is made.
class TDrawnTexture {
public:
    TDrawnTexture(const TDesign& Design, const TPicture* Texture, int32_t Scale) {
        if (!Design.Texture || Texture == nullptr || Texture->Graphic() == nullptr)
            return;
        if (Scale == 1) {
            FPicture = Texture;
            return;
        }
        const QImage& Image = Texture->Graphic()->Image();
        CheckPixelBudget(int64_t(Image.width()) * Scale, int64_t(Image.height()) * Scale,
                         "The texture picture at scale " + std::to_string(Scale));
        QImage Scaled =
            Image.scaled(Image.size() * Scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (Scaled.isNull())
            throw EOutOfResources("Out of system resources: cannot enlarge the texture picture");
        std::unique_ptr<TGraphic> Graphic = Texture->Graphic()->Clone();
        Graphic->SetImage(Scaled);
        FScaled.SetGraphic(Graphic.get());
        FPicture = &FScaled;
    }
    TDrawnTexture(const TDrawnTexture&) = delete;
    TDrawnTexture& operator=(const TDrawnTexture&) = delete;

    // The picture to draw with, or null.
    const TPicture* Picture() const { return FPicture; }

private:
    TPicture FScaled;
    const TPicture* FPicture = nullptr;
};

// The window's preview label on a panel of its own, showing a design drawn
// Scale times larger; Width and Height (already scaled) size it when given.
class TStagedLabel {
public:
    TStagedLabel(const TDesign& Design, TAAQuality Quality, int32_t Scale, int32_t Width = 0,
                 int32_t Height = 0) {
        Label.SetParent(&Panel);
        SetUpPreviewLabel(Label);
        // The label sits in the panel inside its one-pixel bevel, as in the window.
        if (Width > 0 && Height > 0)
            Label.SetBounds(1, 1, Width, Height);
        Label.Effect().SetQuality(Quality);
        DesignToLabel(Design, Label, Scale);
    }
    ~TStagedLabel() { Label.SetParent(nullptr); }
    TStagedLabel(const TStagedLabel&) = delete;
    TStagedLabel& operator=(const TStagedLabel&) = delete;

    TPanelSurface Panel;
    TEffectLabel Label;
};

// Draws on a label of the given size (already scaled), with the texture as drawn.
void DrawAtSize(const TDesign& Design, const TPicture* Texture, TAAQuality Quality, int32_t Scale,
                int32_t Width, int32_t Height, const std::function<void(const TBitmap&)>& Use) {
    TStagedLabel Staged(Design, Quality, Scale, Width, Height);
    if (Texture != nullptr)
        Staged.Label.Effect().FontEffect().Texture().Picture().Assign(Texture);
    Use(Staged.Label.DisplayedPixels());
}

// Draws the design opaque over black and over white, both from the current
// random sequence; the generator is left where it was, and the seed after one
// drawing is returned.
uint32_t DrawOverBlackAndWhite(const TDesign& Design, const TPicture* Texture, TAAQuality Quality,
                               int32_t Scale, int32_t Width, int32_t Height, TBitmap& OverBlack,
                               TBitmap& OverWhite) {
    TDesign Opaque = Design;
    Opaque.Transparent = false;
    const uint32_t Seed = RandSeed();
    uint32_t After = Seed;
    for (const auto& [Background, Target] :
         {std::pair<TColor, TBitmap*>{clBlack, &OverBlack}, {clWhite, &OverWhite}}) {
        SetRandSeed(Seed);
        Opaque.BackgroundColor = Background;
        TBitmap* Into = Target;
        DrawAtSize(Opaque, Texture, Quality, Scale, Width, Height,
                   [Into](const TBitmap& Shown) { Into->AssignShared(Shown); });
        After = RandSeed();
    }
    SetRandSeed(Seed);
    return After;
}

// The size the drawer gives the text, shadow and rotation included.
TSize TextBox(const TDesign& Design, TAAQuality Quality, int32_t Scale) {
    TStagedLabel Staged(Design, Quality, Scale);
    TBitmap Probe;
    Probe.Canvas().Font().Assign(&Staged.Label.Font());
    TEffectDrawer& Drawer = Staged.Label.Drawer();
    Drawer.SetCanvas(&Probe.Canvas());
    const TSize Box = Drawer.TextExtent(Staged.Label.Caption());
    Drawer.SetCanvas(nullptr);
    return Box;
}

// A 24-bit copy of Area of Source into Result; parts outside it take Fill.
void CropInto(const TBitmap& Source, const TRect& Area, TColor Fill, TBitmap& Result) {
    Result.SetPixelFormat(pf24bit);
    Result.SetSize(Area.Right - Area.Left, Area.Bottom - Area.Top);
    Result.Canvas().Brush().SetColor(Fill);
    Result.Canvas().Brush().SetStyle(bsSolid);
    Result.Canvas().FillRect(Rect(0, 0, Result.Width(), Result.Height()));
    Result.Canvas().BlockCopy(0, 0, Source.Canvas(), Area);
}

// Area of Source; parts outside it are clear.
TRgbaImage Cropped(const TRgbaImage& Source, const TRect& Area) {
    TRgbaImage Result(Area.Right - Area.Left, Area.Bottom - Area.Top);
    const int32_t First = std::max(Area.Left, 0), Last = std::min(Area.Right, Source.Width);
    if (First >= Last)
        return Result;
    for (int32_t Y = std::max(Area.Top, 0); Y < std::min(Area.Bottom, Source.Height); ++Y)
        std::copy_n(Source.Row(Y) + First * 4, (Last - First) * 4,
                    Result.Row(Y - Area.Top) + (First - Area.Left) * 4);
    return Result;
}

// One pixel with straight alpha (red, green, blue, alpha) from the same
// pixel drawn over black and over white (blue, green, red).
inline void StraightPixel(const uint8_t* Black, const uint8_t* White, uint8_t* Out) {
    // Each channel gives the coverage; rounding differs by a step at
    // most, so their mean is taken.
    int Uncovered = 0;
    for (int C = 0; C < 3; ++C)
        Uncovered += std::max(0, White[C] - Black[C]);
    const int Alpha = 255 - (Uncovered + 1) / 3;
    Out[3] = uint8_t(Alpha);
    if (Alpha == 0) {
        Out[0] = Out[1] = Out[2] = 0;
        return;
    }
    if (Alpha == 255) {
        Out[0] = Black[2], Out[1] = Black[1], Out[2] = Black[0];
        return;
    }
    // Over black the drawing is the colour times alpha: undo that, rounded.
    for (int C = 0; C < 3; ++C)
        Out[2 - C] = uint8_t(std::min(255, (Black[C] * 255 + Alpha / 2) / Alpha));
}

// Whether the label draws its text as one colour blended through the text's
// coverage and nothing else (no shadow, style, texture, gradient or noise):
// then its picture with alpha follows from the coverage alone.
bool DrawsOneColour(TEffectLabel& Label) {
    const TTextEffect& Effect = Label.Effect().FontEffect();
    const TGraphic* Picture = Effect.Texture().Picture().Graphic();
    return !Effect.Shadow().Enabled() && Label.Drawer().StyleMargin() == 0 &&
           !(Effect.Texture().Enabled() && Picture != nullptr && !Picture->Empty()) &&
           !Effect.Gradual().Enabled() && Effect.Noise() == 0 && Label.Effect().IsBackGroundEmpty();
}

// The picture with alpha of a label that DrawsOneColour, drawn once (over
// black): each pixel is what drawing it over black and over white and taking
// StraightAlpha would give for the weight the blender gives its coverage, so
// it is looked up by that weight. Box is the text's box, as the label places it.
TRgbaImage OneColourWithAlpha(TEffectLabel& Label, TSize Box) {
    const TBitmap& Shown = Label.DisplayedPixels();
    TRgbaImage Result(Shown.Width(), Shown.Height());
    const TColor Rgb = ColorToRGB(Label.Font().Color());
    const uint8_t Colour[3] = {GetBValue(Rgb), GetGValue(Rgb), GetRValue(Rgb)};
    std::array<std::array<uint8_t, 4>, 256> ByWeight{};
    for (uint32_t Weight = 1; Weight < 256; ++Weight) {
        uint8_t Black[3], White[3];
        for (int C = 0; C < 3; ++C) {
            Black[C] = Weight == 255 ? Colour[C] : MixChannel(0, Colour[C], Weight);
            White[C] = Weight == 255 ? Colour[C] : MixChannel(255, Colour[C], Weight);
        }
        StraightPixel(Black, White, ByWeight[Weight].data());
    }
    // The blender's weight of each coverage byte at the text's alpha.
    const uint32_t Factor = AlphaFactor(Label.Effect().FontEffect().Alpha());
    std::array<uint8_t, 256> Weights{};
    for (uint32_t Cover = 0; Cover < 256; ++Cover)
        Weights[Cover] = uint8_t(WeightOf(Cover, Factor));

    TEffectDrawer& Drawer = Label.Drawer();
    const TPoint At =
        PlaceText(TSize{Label.ClientWidth(), Label.ClientHeight()}, Box, Label.Border(),
                  Label.Effect().Alignment(), Label.Effect().Layout());
    const TPoint Origin = Drawer.TextOrigin();
    const int32_t X = At.X + Origin.X, Y = At.Y + Origin.Y;
    const TTextMask& Mask = Drawer.Mask();
    // The part of the coverage that lies on the label, as the blender cuts it.
    const int32_t Left = std::max(X, 0), Top = std::max(Y, 0);
    const int32_t Right = std::min(X + Mask.Width(), Result.Width);
    const int32_t Bottom = std::min(Y + Mask.Height(), Result.Height);
    const TConstRasterView Coverage = Mask.View();
    for (int32_t Row = Top; Row < Bottom; ++Row) {
        const uint8_t* Cover = Coverage.Row(Row - Y) + (Left - X);
        uint8_t* Out = Result.Row(Row) + size_t(Left) * 4;
        for (int32_t Column = Left; Column < Right; ++Column, ++Cover, Out += 4)
            if (const uint8_t Weight = Weights[*Cover]; Weight != 0)
                std::copy_n(ByWeight[Weight].data(), 4, Out);
    }
    return Result;
}

} // namespace

TAAQuality QualityOf(const TDesign& Design) {
    return Design.Quality == 1 ? aqBest : aqNormal;
}

void DrawDesign(const TDesign& Design, const TPicture* Texture, const TRenderSettings& Settings,
                const std::function<void(const TBitmap&)>& Use) {
    const int32_t Scale = ScaleOf(Settings);
    const TDrawnTexture Drawn(Design, Texture, Scale);
    DrawAtSize(Design, Drawn.Picture(), Settings.Quality, Scale, Settings.Width * Scale,
               Settings.Height * Scale, Use);
}

TRgbaImage DrawWithAlpha(const TDesign& Design, const TPicture* Texture,
                         const TRenderSettings& Settings) {
    const int32_t Scale = ScaleOf(Settings);
    const TDrawnTexture Drawn(Design, Texture, Scale);
    TBitmap OverBlack, OverWhite;
    SetRandSeed(DrawOverBlackAndWhite(Design, Drawn.Picture(), Settings.Quality, Scale,
                                      Settings.Width * Scale, Settings.Height * Scale, OverBlack,
                                      OverWhite));
    return StraightAlpha(OverBlack, OverWhite);
}

void DrawForExport(const TDesign& Design, const TPicture* Picture, const TRenderSettings& Settings,
                   bool WantAlpha, TExportPicture& Result) {
    Result.Opaque.SetPixelFormat(pf24bit);
    Result.HasAlpha = WantAlpha;
    if (!Settings.FitMargin) {
        if (WantAlpha)
            Result.Rgba = DrawWithAlpha(Design, Picture, Settings);
        else
            DrawDesign(Design, Picture, Settings,
                       [&](const TBitmap& Shown) { Result.Opaque.AssignShared(Shown); });
        return;
    }

    // Fit: draw on a label with room all round for blur and spray, find what
    // the text changed by drawing over black and over white, and cut that out.
    const int32_t Scale = ScaleOf(Settings);
    const int32_t Margin = std::max(*Settings.FitMargin, 0) * Scale;
    const TSize Box = DesignTextBox(Design, Settings);
    if (Box.cx >= TextTooWide || Box.cy >= TextTooWide)
        throw ETextTooLarge();
    const int32_t Pad = DrawingPad(Design, Scale);
    CheckPixelBudget(std::max(Box.cx, 1) + 2 * int64_t(Pad), std::max(Box.cy, 1) + 2 * int64_t(Pad),
                     "The picture fitted to the text");
    const int32_t Width = std::max(Box.cx, 1) + 2 * Pad;
    const int32_t Height = std::max(Box.cy, 1) + 2 * Pad;

    const TDrawnTexture Texture(Design, Picture, Scale);
    TBitmap OverBlack, OverWhite;
    const uint32_t After = DrawOverBlackAndWhite(Design, Texture.Picture(), Settings.Quality, Scale,
                                                 Width, Height, OverBlack, OverWhite);
    const TRgbaImage Rgba = StraightAlpha(OverBlack, OverWhite);

    int32_t Left = Rgba.Width, Top = Rgba.Height, Right = 0, Bottom = 0;
    for (int32_t Y = 0; Y < Rgba.Height; ++Y) {
        const uint8_t* Row = Rgba.Row(Y);
        for (int32_t X = 0; X < Rgba.Width; ++X)
            if (Row[X * 4 + 3] != 0) {
                Left = std::min(Left, X);
                Right = std::max(Right, X + 1);
                Top = std::min(Top, Y);
                Bottom = std::max(Bottom, Y + 1);
            }
    }
    if (Left >= Right) // nothing drawn: the margins alone
        Left = Right = Rgba.Width / 2, Top = Bottom = Rgba.Height / 2;
    TRect Area = Rect(Left - Margin, Top - Margin, Right + Margin, Bottom + Margin);
    if (Area.Right - Area.Left < 1)
        Area.Right = Area.Left + 1;
    if (Area.Bottom - Area.Top < 1)
        Area.Bottom = Area.Top + 1;
    // The finished picture holds the margins too.
    CheckPixelBudget(Area.Right - Area.Left, Area.Bottom - Area.Top,
                     "The picture fitted to the text with a margin of " + std::to_string(Margin) +
                         " pixels");

    if (WantAlpha) {
        Result.Rgba = Cropped(Rgba, Area);
    } else {
        // The design itself, from the same random sequence as the two above.
        DrawAtSize(Design, Texture.Picture(), Settings.Quality, Scale, Width, Height,
                   [&](const TBitmap& Shown) {
                       CropInto(Shown, Area,
                                Design.Transparent ? clBtnFace : Design.BackgroundColor,
                                Result.Opaque);
                   });
    }
    SetRandSeed(After);
}

int32_t DrawingPad(const TDesign& Design, int32_t Scale) {
    return 8 + 2 * Scale * Scale + std::min(Design.Spray * Scale, 255);
}

TRgbaImage DrawTextWithAlpha(const TDesign& Design, const TPicture* Texture,
                             const TRenderSettings& Settings, TSize Box, int32_t Pad) {
    const int32_t Scale = ScaleOf(Settings);
    CheckPixelBudget(std::max(Box.cx, 1) + 2 * int64_t(Pad), std::max(Box.cy, 1) + 2 * int64_t(Pad),
                     "A layer's text");
    const TDrawnTexture Drawn(Design, Texture, Scale);
    const int32_t Width = std::max(Box.cx, 1) + 2 * Pad, Height = std::max(Box.cy, 1) + 2 * Pad;
    {
        TDesign OverBlack = Design;
        OverBlack.Transparent = false;
        OverBlack.BackgroundColor = clBlack;
        TStagedLabel Staged(OverBlack, Settings.Quality, Scale, Width, Height);
        if (Drawn.Picture() != nullptr)
            Staged.Label.Effect().FontEffect().Texture().Picture().Assign(Drawn.Picture());
        if (DrawsOneColour(Staged.Label))
            return OneColourWithAlpha(Staged.Label, Box);
    }
    TBitmap OverBlack, OverWhite;
    SetRandSeed(DrawOverBlackAndWhite(Design, Drawn.Picture(), Settings.Quality, Scale, Width,
                                      Height, OverBlack, OverWhite));
    return StraightAlpha(OverBlack, OverWhite);
}

TRgbaImage StraightAlpha(const TBitmap& OverBlack, const TBitmap& OverWhite) {
    if (OverBlack.Width() != OverWhite.Width() || OverBlack.Height() != OverWhite.Height() ||
        OverBlack.PixelFormat() != pf24bit || OverWhite.PixelFormat() != pf24bit)
        throw EInvalidGraphicOperation("two 24-bit drawings of one size are needed for alpha");
    TRgbaImage Result(OverBlack.Width(), OverBlack.Height());
    for (int32_t Y = 0; Y < Result.Height; ++Y) {
        const uint8_t* Black = OverBlack.ScanLine(Y);
        const uint8_t* White = OverWhite.ScanLine(Y);
        uint8_t* Out = Result.Row(Y);
        for (int32_t X = 0; X < Result.Width; ++X, Black += 3, White += 3, Out += 4)
            StraightPixel(Black, White, Out);
    }
    return Result;
}

TPoint DesignArcCentre(const TDesign& Design, const TRenderSettings& Settings) {
    TStagedLabel Staged(Design, Settings.Quality, ScaleOf(Settings));
    TEffectDrawer& Drawer = Staged.Label.Drawer();
    const TPoint Origin = Drawer.TextOrigin();
    const TPoint Centre =
        TextBlockArcCentre(Staged.Label.Font().LogFont(), Staged.Label.Caption(),
                           Staged.Label.Effect().FontEffect().LineLayout().Block());
    return TPoint{Origin.X + Centre.X, Origin.Y + Centre.Y};
}

TSize DesignTextBox(const TDesign& Design, const TRenderSettings& Settings) {
    return TextBox(Design, Settings.Quality, ScaleOf(Settings));
}
