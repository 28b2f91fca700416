// Where a dialog that changes the picture goes, so that the picture stays in
// sight while it is open: beside the window when the screen has room there,
// else beside the picture, and when nothing fits, where it hides the least.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner of a dialog of Size: Keep is the picture's rectangle,
// Window the window's, Available the screen's area, all in screen coordinates.
QPoint PlaceBeside(const QRect& Keep, const QRect& Window, const QSize& Size,
                   const QRect& Available);

// Moves Dialog beside Keep (a widget of the window it belongs to).
void MoveBeside(QWidget& Dialog, const QWidget& Keep);
