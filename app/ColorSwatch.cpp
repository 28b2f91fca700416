#include "app/ColorSwatch.h"

#include "app/DisplayColor.h"

#include <QMouseEvent>
#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* Parent) : QWidget(Parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(20, 20);
}

void TColorSwatch::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TColorSwatch::SetKeptColor(TColor Value) {
    if (isEnabled())
        SetColor(Value);
    else
        Tag = Value;
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.setPen(QColor(0, 0, 0));
    Painter.setBrush(ToDisplayColor(FColor));
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TColorSwatch::mousePressEvent(QMouseEvent* Event) {
    emit MouseDown(this, Event->button());
}
