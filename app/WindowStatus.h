// TWindowStatus: the window's status bar. It always shows the canvas's size
// in pixels (the size an export at the canvas's size has), says why the
// canvas cannot be drawn for as long as that lasts, and shows a command's
// passing notes ("Condensed is not kept ...") for a while.
#pragma once

#include <QStatusBar>

class QLabel;

class TWindowStatus : public QStatusBar {
    Q_OBJECT
public:
    TWindowStatus(QSize CanvasSize, QWidget* Parent);

    void ShowCanvasSize(QSize Size);

    // Why the preview cannot be drawn; an empty text once it can again.
    void SetProblem(const QString& Problem);
    // A passing note, shown for a few seconds.
    void Say(const QString& Note);

private:
    QLabel* FSize;
    QString FProblem;
};
