// Renders designs through the same label, settings and writers as the window,
// one after another in one process.
#pragma once

#include "app/Design.h"
#include "app/PanelSurface.h"
#include "cli/RenderOptions.h"

#include <string>

class TDesignRenderer {
public:
    explicit TDesignRenderer(const TRenderOptions& Options) : FOptions(Options) {}

    // The design with the command line's overrides applied.
    TDesign WithOverrides(TDesign Design) const;

    // The image file's bytes. A texture that cannot be read raises EInvalidGraphic.
    std::string Render(const TDesign& Design, const QString& DesignFile, TImageFormat Format) const;

private:
    const TRenderOptions& FOptions;
    mutable TPanelSurface FPanel;
};
