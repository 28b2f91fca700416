#include "cli/DesignRenderer.h"

#include "controls/EffectLabel.h"
#include "document/Composition.h"
#include "document/DesignLabel.h"
#include "document/DesignRendering.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"

#include <QFileInfo>

TDesign TDesignRenderer::WithOverrides(TDesign Design) const {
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
    const auto Picture = Texture(Design, DesignFile);
    DrawDesign(Design, Picture.get(), Settings(Design),
               [&Pixels](const TBitmap& Shown) { Pixels.AssignShared(Shown); });
}

std::string TDesignRenderer::Render(const TDesign& Design, const QString& DesignFile,
                                    TImageFormat Format, QStringList* Warnings) const {
    // A transparent design is written with real alpha where the format has it.
    const bool WantAlpha = Design.Transparent && KeepsAlpha(Format);
    TExportPicture Drawn;
    if (Design.IsComposition()) {
        std::vector<std::string> Clipped;
        DrawComposition(Design, DesignFile.toStdU16String(), Settings(Design), WantAlpha, Drawn,
                        &Clipped);
        if (Warnings)
            for (const std::string& Said : Clipped)
                *Warnings << QString::fromStdString(Said);
    } else {
        const auto Picture = Texture(Design, DesignFile);
        DrawForExport(Design, Picture.get(), Settings(Design), WantAlpha, Drawn);
    }
    return EncodeImage(Drawn, Format, FOptions.Encoding);
}
