// TLabelHost: shows a windowless control in a widget. It paints what lies under
// the control (the window colour of the panel it sits in), forwards paints and
// resizes, and turns the control's invalidation into update().
#pragma once

#include "platform/ControlParent.h"

#include <QWidget>

class TControl;

class TLabelHost : public QWidget, public TControlParent {
    Q_OBJECT
public:
    // Offset is where the host's top-left corner lies in the panel's coordinates.
    TLabelHost(TControl& Control, QPoint Offset, QWidget* Parent);
    ~TLabelHost() override;

    TColor Color() const override;
    void PaintBackground(TCanvas& Canvas, const TRect& Bounds) override;
    void InvalidateControl(TControl& Control) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    TControl& FControl;
    QPoint FOffset;
};
