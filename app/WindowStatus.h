// TWindowStatus: the window's status bar. It always shows the preview's size
// in pixels (the size an export at the preview's size has), says why the
// preview cannot be drawn for as long as that lasts, and shows a command's
// passing notes ("Condensed is not kept ...") for a while.
#pragma once

#include <QStatusBar>

class QLabel;

class TWindowStatus : public QStatusBar {
    Q_OBJECT
public:
    // Follows Preview's size.
    TWindowStatus(QWidget* Preview, QWidget* Parent);

    // Why the preview cannot be drawn; an empty text once it can again.
    void SetProblem(const QString& Problem);
    // A passing note, shown for a few seconds.
    void Say(const QString& Note);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* FPreview;
    QLabel* FSize;
    QString FProblem;
};
