// Renders designs through the same label, settings and writers as the window,
// one after another in one process.
#pragma once

#include "cli/RenderOptions.h"
#include "document/Design.h"
#include "document/DesignRendering.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class TBitmap;
class TPicture;

class TDesignRenderer {
public:
    explicit TDesignRenderer(const TRenderOptions& Options) : FOptions(Options) {}

    // The design with the command line's overrides applied.
    TDesign WithOverrides(TDesign Design) const;

    // The pixels the window's preview shows for the design, into Pixels.
    // A texture that cannot be read raises EInvalidGraphic.
    void RenderPixels(const TDesign& Design, const QString& DesignFile, TBitmap& Pixels) const;
    // The image file's bytes, through the export's writers; a transparent
    // design as PNG, GIF or WebP with straight alpha.
    // A composition's text that had to be cut at its box is said in Warnings;
    // one drawn smaller than its size to fit its box in Shrunk, when given.
    std::string Render(const TDesign& Design, const QString& DesignFile, TImageFormat Format,
                       QStringList* Warnings = nullptr, QStringList* Shrunk = nullptr) const;

    // What the picture's fixed size cuts of the text of Drawn (with the
    // overrides applied): "the text (WxH) is cut by the WxH picture, ...".
    // None for a text that fits, a composition (it says what it cuts as it
    // is drawn) and --fit.
    std::optional<QString> CutNote(const TDesign& Drawn) const;

    // The picture's size, scale and quality the options ask for (the
    // design's own quality where the options name none).
    TRenderSettings Settings(const TDesign& Design) const;

private:
    // The design's texture picture, read from its path; none without one.
    std::unique_ptr<TPicture> Texture(const TDesign& Design, const QString& DesignFile) const;

    const TRenderOptions& FOptions;
};
