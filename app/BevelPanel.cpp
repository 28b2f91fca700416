/*
 * Fills the panel's whole area with the button face colour, then draws the four edge lines over
 * it.
 */
#include "app/BevelPanel.h"

#include "app/DisplayColor.h"

#include <QPainter>

TBevelPanel::TBevelPanel(QWidget* Parent) : QWidget(Parent) {
    // Qt does not clear the background first, so paintEvent must cover the whole panel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBevelPanel::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    const QRect Area = rect();
    Painter.fillRect(Area, ToDisplayColor(clBtnFace));
    // Lowered: shadow along the top and left, highlight along the bottom and right.
    Painter.setPen(ToDisplayColor(clBtnShadow));
    Painter.drawLine(Area.topLeft(), Area.topRight());
    Painter.drawLine(Area.topLeft(), Area.bottomLeft());
    Painter.setPen(ToDisplayColor(clBtnHighlight));
    // Drawn after the shadow, so the corners both share end up light.
    Painter.drawLine(Area.bottomLeft(), Area.bottomRight());
    Painter.drawLine(Area.topRight(), Area.bottomRight());
}
