// Renders designs through the same label, settings and writers as the window,
// one after another in one process.
#pragma once

#include "cli/RenderOptions.h"
#include "document/Design.h"
#include "document/PanelSurface.h"

#include <functional>
#include <string>

class TBitmap;

class TBitmap;

class TDesignRenderer {
public:
    explicit TDesignRenderer(const TRenderOptions& Options) : FOptions(Options) {}

    // The design with the command line's overrides applied.
    TDesign WithOverrides(TDesign Design) const;

    // The pixels the window's preview shows for the design, into Pixels.
    // A texture that cannot be read raises EInvalidGraphic.
    void RenderPixels(const TDesign& Design, const QString& DesignFile, TBitmap& Pixels) const;
    // The image file's bytes, through the export's writers.
    std::string Render(const TDesign& Design, const QString& DesignFile, TImageFormat Format) const;

private:
    // Lets Use read the label's pixels while the label lives.
    void Draw(const TDesign& Design, const QString& DesignFile,
              const std::function<void(const TBitmap&)>& Use) const;

    const TRenderOptions& FOptions;
    mutable TPanelSurface FPanel;
};
