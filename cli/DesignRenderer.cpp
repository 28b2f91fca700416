#include "cli/DesignRenderer.h"

#include "controls/EffectLabel.h"
#include "document/DesignLabel.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Picture.h"

#include <QFileInfo>

TDesign TDesignRenderer::WithOverrides(TDesign Design) const {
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
        {&FOptions.Spray, &Design.Spray}};
    for (const auto& [Override, Value] : Effect)
        if (Override->has_value())
            *Value = **Override;
    return Design;
}

void TDesignRenderer::Draw(const TDesign& Design, const QString& DesignFile,
                           const std::function<void(const TBitmap&)>& Use) const {
    TEffectLabel Label;
    Label.SetParent(&FPanel);
    SetUpPreviewLabel(Label);
    // The label sits in the panel inside its one-pixel bevel, as in the window.
    Label.SetBounds(1, 1, FOptions.Size.width(), FOptions.Size.height());
    Label.Effect().SetQuality(FOptions.Quality);
    DesignToLabel(Design, Label);
    if (!Design.Image.empty()) {
        const UnicodeString Path = ResolveTexturePath(Design.Image, DesignFile.toStdU16String());
        TPicture& Picture = Label.Effect().FontEffect().Texture().Picture();
        Picture.LoadFromFile(Path);
    }
    Use(Label.DisplayedPixels());
}

void TDesignRenderer::RenderPixels(const TDesign& Design, const QString& DesignFile,
                                   TBitmap& Pixels) const {
    Draw(Design, DesignFile, [&Pixels](const TBitmap& Shown) { Pixels.Assign(&Shown); });
}

std::string TDesignRenderer::Render(const TDesign& Design, const QString& DesignFile,
                                    TImageFormat Format) const {
    std::optional<TColor> Transparent;
    if (Design.Transparent)
        Transparent = FPanel.Color();
    std::string Bytes;
    Draw(Design, DesignFile,
         [&](const TBitmap& Shown) { Bytes = EncodeImage(Shown, Format, Transparent); });
    return Bytes;
}
