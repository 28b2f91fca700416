/*
 * Paints one colour and reports mouse and keyboard presses through the same signal, MouseDown. A
 * press does not change the colour here; whoever receives the signal decides what it does.
 */
#include "app/ColorSwatch.h"

#include "app/DisplayColor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* Parent) : QWidget(Parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(20, 20);
    setFocusPolicy(Qt::StrongFocus);
}

void TColorSwatch::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

// While disabled the value goes to Tag and the fill stays as it is, matching where KeptColor
// reads.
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
    // An outline is drawn one pixel beyond its rectangle's size, so a side of 20 needs 19 here.
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        Painter.setBrush(Qt::NoBrush);
        Painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        Painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void TColorSwatch::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit MouseDown(this, Qt::LeftButton);
        return;
    default:
        // Other keys go on to the base class, so that a parent can still handle them.
        QWidget::keyPressEvent(Event);
    }
}

void TColorSwatch::mousePressEvent(QMouseEvent* Event) {
    emit MouseDown(this, Event->button());
}
