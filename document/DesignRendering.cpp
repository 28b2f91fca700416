#include "document/DesignRendering.h"

#include "controls/EffectLabel.h"
#include "document/DesignLabel.h"
#include "document/PanelSurface.h"
#include "engine/Random.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Picture.h"

#include <QImage>

#include <algorithm>

namespace {

int32_t ScaleOf(const TRenderSettings& Settings) {
    return std::clamp(Settings.Scale, 1, 8);
}

// The texture picture enlarged with the design, smoothly.
std::unique_ptr<TGraphic> ScaledTexture(const TPicture& Texture, int32_t Scale) {
    std::unique_ptr<TGraphic> Graphic = Texture.Graphic()->Clone();
    const QImage& Image = Texture.Graphic()->Image();
    Graphic->SetImage(
        Image.scaled(Image.size() * Scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Graphic;
}

// Draws on a label of the given size (already scaled).
void DrawAtSize(const TDesign& Design, const TPicture* Texture, TAAQuality Quality, int32_t Scale,
                int32_t Width, int32_t Height, const std::function<void(const TBitmap&)>& Use) {
    TPanelSurface Panel;
    TEffectLabel Label;
    Label.SetParent(&Panel);
    SetUpPreviewLabel(Label);
    // The label sits in the panel inside its one-pixel bevel, as in the window.
    Label.SetBounds(1, 1, Width, Height);
    Label.Effect().SetQuality(Quality);
    DesignToLabel(Design, Label, Scale);
    if (Texture != nullptr && Texture->Graphic() != nullptr) {
        if (Scale == 1)
            Label.Effect().FontEffect().Texture().Picture().Assign(Texture);
        else
            Label.Effect().FontEffect().Texture().Picture().SetGraphic(
                ScaledTexture(*Texture, Scale).get());
    }
    Use(Label.DisplayedPixels());
    Label.SetParent(nullptr);
}

// The size the drawer gives the text, shadow and rotation included.
TSize TextBox(const TDesign& Design, TAAQuality Quality, int32_t Scale) {
    TPanelSurface Panel;
    TEffectLabel Label;
    Label.SetParent(&Panel);
    SetUpPreviewLabel(Label);
    Label.Effect().SetQuality(Quality);
    DesignToLabel(Design, Label, Scale);
    TBitmap Probe;
    Probe.Canvas().Font().Assign(&Label.Font());
    TEffectDrawer& Drawer = Label.Drawer();
    Drawer.SetCanvas(&Probe.Canvas());
    const TSize Box = Drawer.TextExtent(Label.Caption());
    Drawer.SetCanvas(nullptr);
    Label.SetParent(nullptr);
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

TRgbaImage Cropped(const TRgbaImage& Source, const TRect& Area) {
    TRgbaImage Result(Area.Right - Area.Left, Area.Bottom - Area.Top);
    for (int32_t Y = 0; Y < Result.Height; ++Y) {
        const int32_t From = Area.Top + Y;
        if (From < 0 || From >= Source.Height)
            continue;
        for (int32_t X = 0; X < Result.Width; ++X) {
            const int32_t Column = Area.Left + X;
            if (Column >= 0 && Column < Source.Width)
                std::copy_n(Source.Row(From) + Column * 4, 4, Result.Row(Y) + X * 4);
        }
    }
    return Result;
}

} // namespace

void DrawDesign(const TDesign& Design, const TPicture* Texture, const TRenderSettings& Settings,
                const std::function<void(const TBitmap&)>& Use) {
    const int32_t Scale = ScaleOf(Settings);
    DrawAtSize(Design, Texture, Settings.Quality, Scale, Settings.Width * Scale,
               Settings.Height * Scale, Use);
}

TRgbaImage DrawWithAlpha(const TDesign& Design, const TPicture* Texture,
                         const TRenderSettings& Settings) {
    TDesign Opaque = Design;
    Opaque.Transparent = false;
    const uint32_t Seed = RandSeed();
    TBitmap OverBlack, OverWhite;
    Opaque.BackgroundColor = clBlack;
    DrawDesign(Opaque, Texture, Settings, [&](const TBitmap& Shown) { OverBlack.Assign(&Shown); });
    const uint32_t After = RandSeed();
    SetRandSeed(Seed);
    Opaque.BackgroundColor = clWhite;
    DrawDesign(Opaque, Texture, Settings, [&](const TBitmap& Shown) { OverWhite.Assign(&Shown); });
    SetRandSeed(After);
    return StraightAlpha(OverBlack, OverWhite);
}

void DrawForExport(const TDesign& Design, const TPicture* Texture, const TRenderSettings& Settings,
                   bool WantAlpha, TExportPicture& Result) {
    Result.Opaque.SetPixelFormat(pf24bit);
    Result.HasAlpha = WantAlpha;
    if (!Settings.FitMargin) {
        if (WantAlpha)
            Result.Rgba = DrawWithAlpha(Design, Texture, Settings);
        else
            DrawDesign(Design, Texture, Settings,
                       [&](const TBitmap& Shown) { Result.Opaque.Assign(&Shown); });
        return;
    }

    // Fit: draw on a label with room all round for blur and spray, find what
    // the text changed by drawing over black and over white, and cut that out.
    const int32_t Scale = ScaleOf(Settings);
    const int32_t Margin = std::max(*Settings.FitMargin, 0) * Scale;
    const TSize Box = TextBox(Design, Settings.Quality, Scale);
    const int32_t Pad = 8 + 2 * Scale * Scale + std::min(Design.Spray * Scale, 255);
    TRenderSettings Room = Settings;
    Room.Scale = 1; // the label's size below is already scaled
    Room.Width = std::max(Box.cx, 1) + 2 * Pad;
    Room.Height = std::max(Box.cy, 1) + 2 * Pad;
    if (int64_t(Room.Width) * Room.Height > (int64_t(1) << 26))
        throw EInvalidGraphicOperation("the text is too large to fit a picture to it");

    TDesign Opaque = Design;
    Opaque.Transparent = false;
    const uint32_t Seed = RandSeed();
    TBitmap OverBlack, OverWhite;
    const auto Draw = [&](const TDesign& Which, TBitmap& Into) {
        SetRandSeed(Seed);
        DrawAtSize(Which, Texture, Settings.Quality, Scale, Room.Width, Room.Height,
                   [&](const TBitmap& Shown) { Into.Assign(&Shown); });
    };
    Opaque.BackgroundColor = clBlack;
    Draw(Opaque, OverBlack);
    Opaque.BackgroundColor = clWhite;
    Draw(Opaque, OverWhite);
    const uint32_t After = RandSeed();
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

    if (WantAlpha) {
        Result.Rgba = Cropped(Rgba, Area);
    } else {
        TBitmap Shown;
        Draw(Design, Shown);
        CropInto(Shown, Area, Design.Transparent ? clBtnFace : Design.BackgroundColor,
                 Result.Opaque);
    }
    SetRandSeed(After);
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
        for (int32_t X = 0; X < Result.Width; ++X, Black += 3, White += 3, Out += 4) {
            // Each channel gives the coverage; rounding differs by a step at
            // most, so their mean is taken.
            int Uncovered = 0;
            for (int C = 0; C < 3; ++C)
                Uncovered += std::max(0, White[C] - Black[C]);
            const int Alpha = 255 - (Uncovered + 1) / 3;
            Out[3] = uint8_t(Alpha);
            if (Alpha == 0) {
                Out[0] = Out[1] = Out[2] = 0;
                continue;
            }
            // Over black the drawing is the colour times alpha: undo that, rounded.
            for (int C = 0; C < 3; ++C)
                Out[2 - C] = uint8_t(std::min(255, (Black[C] * 255 + Alpha / 2) / Alpha));
        }
    }
    return Result;
}
