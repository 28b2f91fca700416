// TWorkArea: the canvas and the styles beside it. Side by side when the
// window is wide enough for both, the canvas keeping the room it needs; one
// above the other when it is not, so that on a small screen the canvas still
// takes the width left by the form. A splitter between them resizes either.
#pragma once

#include <QSplitter>

class TWorkArea : public QSplitter {
    Q_OBJECT
public:
    // Canvas takes what the styles leave.
    TWorkArea(QWidget* Canvas, QWidget* Styles, QWidget* Parent = nullptr);

    // The least width for which the two stand side by side.
    int SideBySideWidth() const;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Turns the two when the width asks for it, and gives each its share
    // when turned or first shown.
    void Arrange(int Width);

    bool FArranged = false;
};
