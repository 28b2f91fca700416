// TColorSwatch: a small square filled with a colour, with a Tag to keep a
// colour while the swatch is disabled. Reports mouse presses with their button;
// it takes the keyboard focus, and Space or Enter count as a left click.
#pragma once

#include "platform/Color.h"

#include <QWidget>

class TColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* Parent = nullptr);

    // The colour the swatch is filled with (a system colour stays one).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    int32_t Tag = 0;

    // The swatch's own colour: its fill while enabled, Tag while disabled.
    TColor KeptColor() const { return isEnabled() ? FColor : TColor(Tag); }
    void SetKeptColor(TColor Value);

    QSize sizeHint() const override { return QSize(20, 20); }

signals:
    void MouseDown(TColorSwatch* Swatch, Qt::MouseButton Button);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    TColor FColor = clWhite;
};
