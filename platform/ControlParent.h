// What a windowless control needs of whoever shows it: a colour to inherit, the
// background painted under the control, and a repaint when it is invalidated.
#pragma once

#include "platform/Color.h"
#include "platform/Types.h"

class TCanvas;
class TControl;

class TControlParent {
public:
    virtual ~TControlParent() = default;

    virtual TColor Color() const = 0;
    // Paints what lies under the control at Bounds (parent coordinates) into
    // Canvas, whose origin is the control's top-left corner.
    virtual void PaintBackground(TCanvas& Canvas, const TRect& Bounds) = 0;
    // Schedules a repaint of the control.
    virtual void InvalidateControl(TControl& Control) = 0;
};
