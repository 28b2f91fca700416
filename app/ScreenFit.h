// TScreenFit: keeps the main window within its screen's available area (the
// screen less its panels), frame and all, as it opens: no larger than the area
// allows (down to the window's minimum) and moved inside it. It fits once as
// the window is shown, with the frame the window manager is likely to add,
// and once more when the real frame is known, from the size it wanted.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

class TScreenFit : public QObject {
    Q_OBJECT
public:
    // Watches Window, which owns the watcher.
    explicit TScreenFit(QWidget& Window);

    // The window's new geometry: Window is its geometry without the frame,
    // Frame the frame's margins around it.
    static QRect Fitted(const QRect& Window, const QMargins& Frame, const QSize& Minimum,
                        const QRect& Available);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Fit(const QMargins& Frame);

    QWidget& FWindow;
    QSize FWanted; // the size the window opens at where it fits
    bool FFramed = false;
};
