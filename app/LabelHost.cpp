/*
 * Hosts a control in a widget and keeps its errors out of Qt's event handling. Resizing goes
 * through Guarded, which records a failure in FFailed and reports it; painting then shows only the
 * background colour until a guarded step marked as redrawing succeeds. When nothing has failed,
 * paintEvent tries PreviewPicture first and the control's own surface second.
 */
#include "app/LabelHost.h"

#include "app/DisplayColor.h"
#include "platform/Bitmap.h"
#include "platform/Control.h"
#include "platform/Exceptions.h"

#include <QImage>
#include <QPainter>

#include <utility>

TLabelHost::TLabelHost(TControl& Control, QPoint Offset, QWidget* Parent)
    : QWidget(Parent), FControl(Control), FOffset(Offset) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    FControl.SetParent(this);
}

TLabelHost::~TLabelHost() {
    // The control is only referenced, not owned, so it must still exist here, where it is detached
    // from the dying host.
    FControl.SetParent(nullptr);
}

void TLabelHost::InvalidateControl(TControl&) {
    update();
}

namespace {

// The usual sign of transparency: light and mid grey squares of 8 pixels.
void PaintCheckerboard(QPainter& Painter, const QRect& Area) {
    constexpr int Square = 8;
    Painter.fillRect(Area, QColor(255, 255, 255));
    // Odd rows start one square further in: for an area at 0, 0 the grey begins at X 0 in the
    // first row and at X 8 in the second.
    for (int Y = Area.top(); Y <= Area.bottom(); Y += Square)
        for (int X = Area.left() + ((Y / Square) % 2) * Square; X <= Area.right(); X += 2 * Square)
            Painter.fillRect(QRect(X, Y, Square, Square), QColor(204, 204, 204));
}

} // namespace

bool TLabelHost::Guarded(const std::function<void()>& Step, bool Redraws) {
    try {
        Step();
    } catch (const Exception& Error) {
        FFailed = true;
        if (OnProblem)
            OnProblem(QString::fromStdString(Error.Message()));
        return false;
    }
    // The exchange clears the failure and yields its old value, so OnProblem hears the empty text
    // once and not after every good step.
    if (Redraws && std::exchange(FFailed, false) && OnProblem)
        OnProblem(QString());
    return true;
}

void TLabelHost::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    if (!FFailed && PreviewPicture) {
        // The label is not painted here: its pixels, when asked for, are
        // painted then (TControl::Surface).
        QImage Picture;
        const qreal Ratio = devicePixelRatioF();
        // A failure here sets FFailed, so the control below is skipped as well; a null picture
        // without a failure falls through to it.
        if (Guarded([&] { Picture = PreviewPicture(Ratio); }, false) && !Picture.isNull()) {
            if (Picture.hasAlphaChannel())
                PaintCheckerboard(Painter, rect());
            Painter.setRenderHint(QPainter::SmoothPixmapTransform);
            Painter.drawImage(QPoint(0, 0), Picture);
            return;
        }
    }
    // While the design cannot be drawn the bare panel shows, not an older picture.
    if (!FFailed && Guarded([this] { FControl.PaintControl(); }, false))
        Painter.drawImage(QPoint(0, 0), FControl.Surface().Image());
    else
        Painter.fillRect(rect(), ToDisplayColor(Color()));
}

void TLabelHost::resizeEvent(QResizeEvent*) {
    Guarded([this] { FControl.SetBounds(FOffset.x(), FOffset.y(), width(), height()); }, true);
}

void TLabelHost::enterEvent(QEnterEvent*) {
    FControl.Perform(CM_MOUSEENTER);
}

void TLabelHost::leaveEvent(QEvent*) {
    FControl.Perform(CM_MOUSELEAVE);
}
