// TCanvasArea: the centre of the window: the canvas, the reason under it when
// the design cannot be drawn, and a bar with the canvas's size (the preview's
// own, a preset for a social card, a thumbnail, a square or a badge, or any
// size typed) and the zoom.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;
class TCanvasView;

class TCanvasArea : public QWidget {
    Q_OBJECT
public:
    explicit TCanvasArea(QWidget* Parent = nullptr);

    TCanvasView& View() const { return *FView; }
    // Says under the canvas why it cannot be drawn; an empty text hides it.
    void ShowProblem(const QString& Problem);

private:
    void ChooseSize(int Index);
    void ShowSize(QSize Size);

    TCanvasView* FView;
    QLabel* FProblem;
    QComboBox* FSizes;
    QSpinBox* FWidth;
    QSpinBox* FHeight;
    QLabel* FZoom;
};
