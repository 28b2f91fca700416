#include "app/ScreenFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A title bar and thin borders, as most window managers draw them, until the
// real frame is known.
const QMargins LikelyFrame(4, 32, 4, 4);

} // namespace

TScreenFit::TScreenFit(QWidget& Window) : QObject(&Window), FWindow(Window) {
    Window.installEventFilter(this);
}

QRect TScreenFit::Fitted(const QRect& Window, const QMargins& Frame, const QSize& Minimum,
                         const QRect& Available) {
    const QSize Room = Available.size().shrunkBy(Frame);
    const QSize Size(std::max(Minimum.width(), std::min(Window.width(), Room.width())),
                     std::max(Minimum.height(), std::min(Window.height(), Room.height())));
    QRect Outer(Window.topLeft() - QPoint(Frame.left(), Frame.top()), Size.grownBy(Frame));
    // Inside the area, its top-left corner first when it cannot be wholly.
    Outer.moveRight(std::min(Outer.right(), Available.right()));
    Outer.moveBottom(std::min(Outer.bottom(), Available.bottom()));
    Outer.moveLeft(std::max(Outer.left(), Available.left()));
    Outer.moveTop(std::max(Outer.top(), Available.top()));
    return {Outer.topLeft() + QPoint(Frame.left(), Frame.top()), Size};
}

void TScreenFit::Fit(const QMargins& Frame) {
    if (FWindow.screen() == nullptr || FWindow.isMaximized() || FWindow.isFullScreen())
        return;
    // The layout's minimum as it is now, not as a pending relayout left it.
    if (FWindow.layout() != nullptr)
        FWindow.layout()->activate();
    const QRect Wanted = Fitted(QRect(FWindow.geometry().topLeft(), FWanted), Frame,
                                FWindow.minimumSize(), FWindow.screen()->availableGeometry());
    if (Wanted != FWindow.geometry())
        FWindow.setGeometry(Wanted);
}

bool TScreenFit::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != &FWindow || FFramed)
        return QObject::eventFilter(Watched, Event);
    if (Event->type() == QEvent::Show) {
        FWanted = FWindow.size();
        Fit(LikelyFrame);
    } else if (FWindow.isVisible() && FWindow.windowHandle() != nullptr &&
               (Event->type() == QEvent::Move || Event->type() == QEvent::Resize ||
                Event->type() == QEvent::WindowActivate || Event->type() == QEvent::Paint)) {
        // Once the window manager has framed the window: once more, exactly,
        // from the size the window wanted.
        if (const QMargins Frame = FWindow.windowHandle()->frameMargins(); !Frame.isNull()) {
            FFramed = true;
            Fit(Frame);
        }
    }
    return QObject::eventFilter(Watched, Event);
}
