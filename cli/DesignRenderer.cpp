/*
 * Turns a design and the command line's options into preview pixels or an encoded image.
 * WithOverrides gives a changed copy and the other methods apply no overrides themselves, so
 * callers pass its result on to them. Settings feeds both drawing paths and CutNote, which keeps
 * the size that is checked equal to the size that is drawn. The options are held by reference and
 * must outlive the renderer.
 */
#include "cli/DesignRenderer.h"

#include "controls/EffectLabel.h"
#include "document/Composition.h"
#include "document/DesignLabel.h"
#include "document/DesignRendering.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"

#include <QFileInfo>

#include <algorithm>

TDesign TDesignRenderer::WithOverrides(TDesign Design) const {
    // Order decides who wins, as later steps overwrite earlier ones: the preset, then the key
    // settings, then the single options, and the styles last.
    if (FOptions.Preset)
        FOptions.Preset->ApplyTo(Design);
    ApplyKeySettings(FOptions.Settings, Design);
    if (FOptions.Text)
        Design.Text = FOptions.Text->toStdU16String();
    if (FOptions.Font)
        Design.Font = FOptions.Font->toStdU16String();
    if (FOptions.FontSize)
        Design.Size = *FOptions.FontSize;
    if (FOptions.Transparent)
        Design.Transparent = true;
    // Each option is paired with the field it replaces. Presence is tested, not the value, so an
    // option given as 0 still overrides the design.
    const std::pair<const std::optional<int>*, int32_t*> Effect[] = {
        {&FOptions.Blur, &Design.Blur},
        {&FOptions.Alpha, &Design.Alpha},
        {&FOptions.Angle, &Design.Angle},
        {&FOptions.Noise, &Design.Noise},
        {&FOptions.Spray, &Design.Spray},
        {&FOptions.Align, &Design.Align},
        {&FOptions.LineSpacing, &Design.LineSpacing},
        {&FOptions.LetterSpacing, &Design.LetterSpacing},
        {&FOptions.Arc, &Design.Arc}};
    for (const auto& [Override, Value] : Effect)
        if (Override->has_value())
            *Value = **Override;
    FOptions.Styles.ApplyTo(Design);
    return Design;
}

TRenderSettings TDesignRenderer::Settings(const TDesign& Design) const {
    // A composition's canvas has its own size, each way it gives one.
    const bool Own = !FOptions.SizeGiven;
    // Each side is chosen by itself: a canvas 800 wide with height 0 and an option size of 640x480
    // gives 800x480. With SizeGiven set, both sides come from the options.
    return TRenderSettings{
        Own && Design.CanvasWidth > 0 ? Design.CanvasWidth : FOptions.Size.width(),
        Own && Design.CanvasHeight > 0 ? Design.CanvasHeight : FOptions.Size.height(),
        FOptions.Quality.value_or(QualityOf(Design)), FOptions.Scale, FOptions.FitMargin};
}

std::unique_ptr<TPicture> TDesignRenderer::Texture(const TDesign& Design,
                                                   const QString& DesignFile) const {
    // A picture the design does not draw is not read: it may be missing.
    if (!Design.Texture || Design.Image.empty())
        return nullptr;
    auto Picture = std::make_unique<TPicture>();
    Picture->LoadFromFile(ResolveTexturePath(Design.Image, DesignFile.toStdU16String()));
    return Picture;
}

void TDesignRenderer::RenderPixels(const TDesign& Design, const QString& DesignFile,
                                   TBitmap& Pixels) const {
    // Picture owns the texture until drawing ends, since DrawDesign gets only a raw pointer, which
    // is null for a design without a texture.
    const auto Picture = Texture(Design, DesignFile);
    DrawDesign(Design, Picture.get(), Settings(Design),
               [&Pixels](const TBitmap& Shown) { Pixels.AssignShared(Shown); });
}

std::string TDesignRenderer::Render(const TDesign& Design, const QString& DesignFile,
                                    TImageFormat Format, QStringList* Warnings,
                                    QStringList* Shrunk) const {
    // A transparent design is written with real alpha where the format has it.
    const bool WantAlpha = Design.Transparent && KeepsAlpha(Format);
    TExportPicture Drawn;
    if (Design.IsComposition()) {
        // Clipped is always collected and dropped if the caller gave no Warnings; Smaller is asked
        // for only when Shrunk was given.
        std::vector<std::string> Clipped, Smaller;
        DrawComposition(Design, DesignFile.toStdU16String(), Settings(Design), WantAlpha, Drawn,
                        &Clipped, Shrunk ? &Smaller : nullptr);
        if (Warnings)
            for (const std::string& Said : Clipped)
                *Warnings << QString::fromStdString(Said);
        if (Shrunk)
            for (const std::string& Said : Smaller)
                *Shrunk << QString::fromStdString(Said);
    } else {
        const auto Picture = Texture(Design, DesignFile);
        DrawForExport(Design, Picture.get(), Settings(Design), WantAlpha, Drawn);
    }
    return EncodeImage(Drawn, Format, FOptions.Encoding);
}

std::optional<QString> TDesignRenderer::CutNote(const TDesign& Drawn) const {
    if (FOptions.FitMargin || Drawn.IsComposition())
        return std::nullopt;
    const TRenderSettings Settings = this->Settings(Drawn);
    const TSize Box = DesignTextBox(Drawn, Settings);
    // The box is compared in scaled pixels: a width of 400 at scale 2 allows 800. The area below
    // is multiplied in 64 bits because two int sides could overflow.
    const int Width = Settings.Width * Settings.Scale, Height = Settings.Height * Settings.Scale;
    // A text too large for any picture is refused by the render, with its reason.
    if ((Box.cx <= Width && Box.cy <= Height) || int64_t(Box.cx) * Box.cy > (int64_t(64) << 20))
        return std::nullopt;
    QStringList Lost;
    if (Box.cx > Width)
        Lost << QStringLiteral("%1 pixels across").arg(Box.cx - Width);
    if (Box.cy > Height)
        Lost << QStringLiteral("%1 pixels down").arg(Box.cy - Height);
    // The suggested size is in unscaled units, so the division rounds up: a box 805 wide at scale
    // 2 gives (805 + 1) / 2 = 403, or 806 pixels, where 402 would still cut one. The max keeps a
    // side that already fits at its present size.
    return QStringLiteral("the text (%1x%2) is cut by the %3x%4 picture, %5 lost; "
                          "use --fit, --size %6x%7 or a smaller font")
        .arg(Box.cx)
        .arg(Box.cy)
        .arg(Width)
        .arg(Height)
        .arg(Lost.join(QStringLiteral(" and ")))
        .arg((std::max(Box.cx, Width) + Settings.Scale - 1) / Settings.Scale)
        .arg((std::max(Box.cy, Height) + Settings.Scale - 1) / Settings.Scale);
}
