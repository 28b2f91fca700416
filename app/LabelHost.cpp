#include "app/LabelHost.h"

#include "platform/Bitmap.h"
#include "platform/Control.h"

#include <QImage>
#include <QPainter>

TLabelHost::TLabelHost(TControl& Control, QPoint Offset, QWidget* Parent)
    : QWidget(Parent), FControl(Control), FOffset(Offset) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    FControl.SetParent(this);
}

TLabelHost::~TLabelHost() {
    FControl.SetParent(nullptr);
}

void TLabelHost::InvalidateControl(TControl&) {
    update();
}

void TLabelHost::paintEvent(QPaintEvent*) {
    FControl.PaintControl();
    QPainter Painter(this);
    Painter.drawImage(QPoint(0, 0), FControl.Surface().Image());
}

void TLabelHost::resizeEvent(QResizeEvent*) {
    FControl.SetBounds(FOffset.x(), FOffset.y(), width(), height());
}

void TLabelHost::enterEvent(QEnterEvent*) {
    FControl.Perform(CM_MOUSEENTER);
}

void TLabelHost::leaveEvent(QEvent*) {
    FControl.Perform(CM_MOUSELEAVE);
}
