// TPreviewPictures: what the preview shows in place of the label: a
// transparent design with straight alpha (over a checkerboard, as PNG and GIF
// export it) and, on a high-density screen, the design drawn that many times
// larger so that it is as sharp as the controls. A picture is drawn through
// the export's path when first asked for, and every rebuild of the preview
// forgets it (Invalidate), so the preview never shows an older design than
// the controls hold, whatever changed.
#pragma once

#include "document/Design.h"
#include "document/DesignRendering.h"

#include <QImage>
#include <QSize>

#include <optional>

class TPicture;

class TPreviewPictures {
public:
    // What a picture is drawn from: the design, its texture picture (or
    // null), the label's size and quality (Settings at scale 1).
    struct TSource {
        TDesign Design;
        const TPicture* Texture = nullptr;
        TRenderSettings Settings;
    };

    // The picture for a screen of this device pixel ratio; null when the
    // label itself is shown (an opaque design at ratio 1).
    QImage Picture(const TSource& Source, qreal DevicePixelRatio);
    // Forgets the picture: the next one asked for is drawn afresh.
    void Invalidate();

private:
    QImage FPicture;
    std::optional<TDesign> FDesign;
    QSize FSize;
    int FScale = 0;
};
