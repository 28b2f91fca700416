// TLabelHost: shows a windowless control in a widget. It paints what lies under
// the control as the headless panel does, forwards paints and resizes, and
// turns the control's invalidation into update().
#pragma once

#include "document/PanelSurface.h"

#include <QImage>
#include <QWidget>

#include <functional>

class TControl;

class TLabelHost : public QWidget, public TPanelSurface {
    Q_OBJECT
public:
    // Offset is where the host's top-left corner lies in the panel's coordinates.
    TLabelHost(TControl& Control, QPoint Offset, QWidget* Parent);
    ~TLabelHost() override;

    // What lies under the label is the panel's window colour (TPanelSurface);
    // an invalidation schedules a repaint of the widget.
    void InvalidateControl(TControl& Control) override;

    // Told why the control could not be drawn (a text too large, say), or an
    // empty text once it could again; the preview then shows the bare panel.
    std::function<void(const QString& Problem)> OnProblem;
    // When set and giving a picture for the screen's device pixel ratio, the
    // host shows that picture instead of the label: a transparent design (with
    // its alpha, over a checkerboard) as it will be exported, or the design
    // drawn sharp for a high-density screen.
    std::function<QImage(qreal DevicePixelRatio)> PreviewPicture;
    // Runs Step; a failure is told to OnProblem instead of escaping the event.
    // A Step that Redraws the control and succeeds ends an earlier problem.
    bool Guarded(const std::function<void()>& Step, bool Redraws);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    TControl& FControl;
    QPoint FOffset;
    bool FFailed = false;
};
