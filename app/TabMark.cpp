/*
 * Builds both tab icons on one square, its side the height of the tab widget's font, and swaps
 * them by tab index.
 */
#include "app/TabMark.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>

namespace {

QSize MarkSize(const QTabWidget& Tabs) {
    const int Side = Tabs.fontMetrics().height();
    return {Side, Side};
}

// A check mark drawn in the tab's text colour, sharp at any screen density.
QIcon CheckMark(const QTabWidget& Tabs) {
    const qreal Ratio = Tabs.devicePixelRatioF();
    const QSize Size = MarkSize(Tabs);
    // The pixmap is sized in device pixels, the painting in logical ones: at ratio 2 a side of 16
    // gives 32 pixels, still drawn as 16.
    QPixmap Mark(Size * Ratio);
    Mark.setDevicePixelRatio(Ratio);
    Mark.fill(Qt::transparent);
    QPainter Painter(&Mark);
    Painter.setRenderHint(QPainter::Antialiasing);
    QPen Pen(Tabs.palette().color(QPalette::WindowText), Size.height() / 7.0);
    Pen.setCapStyle(Qt::RoundCap);
    Pen.setJoinStyle(Qt::RoundJoin);
    Painter.setPen(Pen);
    const qreal W = Size.width(), H = Size.height();
    Painter.drawPolyline(QPolygonF(
        {QPointF(W * 0.2, H * 0.55), QPointF(W * 0.42, H * 0.75), QPointF(W * 0.8, H * 0.3)}));
    return QIcon(Mark);
}

QIcon Blank(const QTabWidget& Tabs) {
    QPixmap Empty(MarkSize(Tabs));
    Empty.fill(Qt::transparent);
    return QIcon(Empty);
}

} // namespace

void ReserveTabMarks(QTabWidget& Tabs) {
    Tabs.setIconSize(MarkSize(Tabs));
    // A tab that already has an icon keeps it, so marks set earlier survive.
    for (int Index = 0; Index < Tabs.count(); ++Index)
        if (Tabs.tabIcon(Index).isNull())
            Tabs.setTabIcon(Index, Blank(Tabs));
}

// The mark is a fixed picture, with the colour and density current at this call.
void MarkTab(QTabWidget& Tabs, int Index, bool On) {
    Tabs.setTabIcon(Index, On ? CheckMark(Tabs) : Blank(Tabs));
    Tabs.setTabToolTip(Index, On ? QTabWidget::tr("On") : QString());
}
