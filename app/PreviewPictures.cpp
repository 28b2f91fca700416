/*
 * Draws a design through the export's path for transparent or high-density previews, and keeps the
 * last picture until the design, size or scale differs or Invalidate drops it.
 */
#include "app/PreviewPictures.h"

#include <algorithm>
#include <cmath>

// A ratio of 1.25 gives ceil(1.24) = 2, while 1.005 stays 1, where an opaque design gets a null
// image without Make being called.
QImage TPreviewPictures::Picture(bool Transparent, qreal DevicePixelRatio,
                                 const std::function<TSource()>& Make) {
    // Fractional ratios are drawn at the next whole scale and smoothed down.
    const int Scale = std::clamp(int(std::ceil(DevicePixelRatio - 0.01)), 1, 4);
    if (!Transparent && Scale == 1)
        return {};
    const TSource Source = Make();
    const QSize Size(Source.Settings.Width, Source.Settings.Height);
    // The texture's pixels are not compared, so a change in them alone needs Invalidate.
    if (FPicture.isNull() || FDesign != Source.Design || FSize != Size || FScale != Scale) {
        TRenderSettings Settings = Source.Settings;
        Settings.Scale = Scale;
        TExportPicture Drawn;
        DrawForExport(Source.Design, Source.Texture, Settings, Transparent, Drawn);
        // The QImage only wraps Drawn's pixels, which die with this block, hence the copy.
        if (Drawn.HasAlpha)
            FPicture = QImage(Drawn.Rgba.Pixels.data(), Drawn.Rgba.Width, Drawn.Rgba.Height,
                              Drawn.Rgba.Width * 4, QImage::Format_RGBA8888)
                           .copy();
        else
            FPicture = Drawn.Opaque.Image().convertToFormat(QImage::Format_RGB32);
        FPicture.setDevicePixelRatio(Scale);
        FDesign = Source.Design;
        FSize = Size;
        FScale = Scale;
    }
    return FPicture;
}

void TPreviewPictures::Invalidate() {
    FPicture = QImage();
}
