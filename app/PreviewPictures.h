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

#include <functional>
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
    // label itself is shown (an opaque design at ratio 1), and then Source is
    // not asked for. A picture is drawn again when the design, the label's
    // size or the scale differ from the last one's (keys typed a moment ago
    // are in the design before they are rebuilt).
    QImage Picture(bool Transparent, qreal DevicePixelRatio,
                   const std::function<TSource()>& Source);
    // Forgets the picture: the next one asked for is drawn afresh, even of an
    // equal design (a texture picture read again from its file).
    void Invalidate();

private:
    QImage FPicture;
    std::optional<TDesign> FDesign;
    QSize FSize;
    int FScale = 0;
};
