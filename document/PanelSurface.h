// TPanelSurface: what the preview label sits on without a window: the preview
// panel's window colour, painted under it. Invalidations wait for the next
// Update or read of the label's pixels.
#pragma once

#include "platform/ControlParent.h"

class TPanelSurface : public TControlParent {
public:
    TColor Color() const override { return clBtnFace; }
    void PaintBackground(TCanvas& Canvas, const TRect& Bounds) override;
    void InvalidateControl(TControl&) override {}
};
