/*
 * Chooses a dialog position by trying four places in order of preference, pushing each inside the
 * available area and measuring how much of the picture it would cover. MoveBeside() gathers the
 * screen rectangles and PlaceBeside() does the pure geometry.
 */
#include "app/DialogPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// Left and top are corrected last, so a rectangle larger than the area keeps its top-left corner
// visible and overflows at the right or bottom.
QRect Inside(QRect Rect, const QRect& Available) {
    Rect.moveRight(std::min(Rect.right(), Available.right()));
    Rect.moveBottom(std::min(Rect.bottom(), Available.bottom()));
    Rect.moveLeft(std::max(Rect.left(), Available.left()));
    Rect.moveTop(std::max(Rect.top(), Available.top()));
    return Rect;
}

qint64 Area(const QRect& Rect) {
    return Rect.isEmpty() ? 0 : qint64(Rect.width()) * Rect.height();
}

} // namespace

QPoint PlaceBeside(const QRect& Keep, const QRect& Window, const QSize& Size,
                   const QRect& Available) {
    // QRect::right() and bottom() are the last pixel inside, hence the + 1 to start just outside.
    const QPoint Tries[] = {{Window.right() + 1, Window.top()},
                            {Window.left() - Size.width(), Window.top()},
                            {Keep.left(), Keep.bottom() + 1},
                            {Keep.left(), Keep.top() - Size.height()}};
    QPoint Best;
    qint64 Least = std::numeric_limits<qint64>::max();
    for (const QPoint& Try : Tries) {
        const QRect Placed = Inside(QRect(Try, Size), Available);
        const qint64 Hidden = Area(Placed.intersected(Keep));
        // Strictly less, so on a tie the earlier place wins.
        if (Hidden < Least) {
            Least = Hidden;
            Best = Placed.topLeft();
        }
    }
    return Best;
}

void MoveBeside(QWidget& Dialog, const QWidget& Keep) {
    const QWidget* Window = Keep.window();
    const QScreen* Screen = Window->screen();
    if (Screen == nullptr)
        return;
    const QRect Picture(Keep.mapToGlobal(QPoint(0, 0)), Keep.size());
    // The dialog's frame is not known yet: leave room for a title bar.
    const QSize Size = Dialog.sizeHint().expandedTo(Dialog.minimumSize()) + QSize(8, 36);
    Dialog.move(PlaceBeside(Picture, Window->frameGeometry(), Size, Screen->availableGeometry()));
}
