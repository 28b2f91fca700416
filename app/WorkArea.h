// TWorkArea: the canvas and the styles beside it. Side by side when the
// window is wide enough for both, the canvas keeping the room it needs, and
// the canvas shows as large there as under the styles; one above the other
// when it is not, so that on a small screen the canvas still takes the width
// left by the form, and a wide canvas (a social card on a full-HD screen)
// takes the window's width. A splitter between them resizes either.
#pragma once

#include <QSplitter>

class TWorkArea : public QSplitter {
    Q_OBJECT
public:
    // Canvas takes what the styles leave.
    TWorkArea(QWidget* Canvas, QWidget* Styles, QWidget* Parent = nullptr);

    // The least width for which the two stand side by side.
    int SideBySideWidth() const;
    // The canvas's size and the view in the first widget that shows it: the
    // two stand side by side only where the canvas is shown there at least
    // as large as under the styles.
    void SetCanvas(const QWidget* View, QSize Size);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Turns the two when the width asks for it, and gives each its share
    // when turned or first shown.
    void Arrange(int Width);
    // Whether the canvas shows larger under the styles than beside them;
    // never before the view is laid out.
    bool ShownLargerUnder(int Width) const;
    // The styles' height under the canvas, for the work area's Height.
    int StylesUnder(int Height) const;

    bool FArranged = false;
    const QWidget* FView = nullptr;
    QSize FCanvasSize;
};
