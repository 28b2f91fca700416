// TCanvasView: the picture at the centre of the window, at its canvas size:
// at 100 % when it fits the view and scaled down to fit otherwise, zoomed in
// and out by steps, scrolled when larger than the view and centred when
// smaller, over a checkerboard where the picture is transparent. Its zoom
// commands (Ctrl+plus and minus, Ctrl+0 to fit, Ctrl+1 for 100 %, Ctrl and
// the wheel) reach it from anywhere in its window.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QSize>

class QAction;

class TCanvasView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TCanvasView(QWidget* Parent = nullptr);

    // The picture's size in pixels at 100 %: what an export at the canvas's
    // size gives. Set only here, so that whatever decides it drives it.
    void SetCanvasSize(QSize Size);
    QSize CanvasSize() const { return FCanvasSize; }
    // The picture drawn for the canvas; its device pixel ratio says how many
    // of its pixels make one pixel of the canvas. A null picture shows the
    // bare canvas in BareColor (a design that cannot be drawn).
    void SetPicture(const QImage& Picture);
    const QImage& Picture() const { return FPicture; }
    void SetBareColor(const QColor& Color);

    // How many screen pixels (logical) one canvas pixel takes.
    double Zoom() const;
    // Whether the zoom follows the view: 100 %, or less when that does not fit.
    bool Fitted() const { return FFitted; }
    void ZoomIn();
    void ZoomOut();
    void Fit();
    void ActualSize();
    // Where the canvas lies in the viewport, in its coordinates.
    QRect CanvasRect() const;
    // The commands, by name ("ZoomIn", "ZoomOut", "Fit", "ActualSize").
    QAction* Action(const QString& Name) const;

signals:
    void CanvasSizeChanged(QSize Size);
    void ZoomChanged(double Zoom);
    // A new picture is on the screen (or the bare canvas for a null one).
    void PictureShown();
    // The view moved to a screen of another density, or its screen's density
    // changed: the picture is to be drawn again for it.
    void DensityChanged();

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Zooms to Factor, keeping the canvas point under At (viewport
    // coordinates) where it is.
    void SetZoom(double Factor, QPointF At);
    void UpdateScrollBars();
    double FitZoom() const;

    QSize FCanvasSize{592, 163};
    QImage FPicture;
    QColor FBareColor{240, 240, 240};
    bool FFitted = true;
    double FZoom = 1.0;
};
