#include "app/WorkArea.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// The canvas's least width beside the styles: a preview-sized canvas at 100 %.
constexpr int CanvasBeside = 640;
// Kept apart so that a width near the limit does not turn the two back and forth.
constexpr int Hysteresis = 24;
// How much larger the canvas must show to turn the two, for the same reason.
constexpr double ZoomLead = 0.03;

// The zoom at which Canvas fits Room, at most 100 %.
double FittedZoom(QSize Room, QSize Canvas) {
    if (Room.width() <= 0 || Room.height() <= 0)
        return 0;
    return std::min(
        {1.0, double(Room.width()) / Canvas.width(), double(Room.height()) / Canvas.height()});
}

} // namespace

TWorkArea::TWorkArea(QWidget* Canvas, QWidget* Styles, QWidget* Parent)
    : QSplitter(Qt::Vertical, Parent) {
    setObjectName(QStringLiteral("WorkArea"));
    setChildrenCollapsible(false);
    addWidget(Canvas);
    // The styles scroll when the canvas takes their height on a small screen.
    auto* Scroller = new QScrollArea(this);
    Scroller->setObjectName(QStringLiteral("StylesScroller"));
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setWidgetResizable(true);
    Scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroller->setWidget(Styles);
    Scroller->setMinimumWidth(Styles->minimumSizeHint().width() +
                              Scroller->verticalScrollBar()->sizeHint().width());
    addWidget(Scroller);
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
}

int TWorkArea::SideBySideWidth() const {
    return CanvasBeside + handleWidth() + widget(1)->minimumWidth();
}

void TWorkArea::SetCanvas(const QWidget* View, QSize Size) {
    FView = View;
    FCanvasSize = Size;
    if (FArranged)
        Arrange(width());
}

void TWorkArea::resizeEvent(QResizeEvent* Event) {
    QSplitter::resizeEvent(Event);
    Arrange(Event->size().width());
}

void TWorkArea::Arrange(int Width) {
    // Half the margin on either side of the limit, against turning back and
    // forth while the width changes; none for the first width.
    const int Margin = !FArranged                      ? 0
                       : orientation() == Qt::Vertical ? Hysteresis / 2
                                                       : -Hysteresis / 2;
    const Qt::Orientation Wanted = Width >= SideBySideWidth() + Margin && !ShownLargerUnder(Width)
                                       ? Qt::Horizontal
                                       : Qt::Vertical;
    if (Wanted == orientation() && FArranged)
        return;
    FArranged = true;
    setOrientation(Wanted);
    // The styles at their least width beside the canvas; under it, whole
    // where the canvas keeps the height it asks for, else scrolled, but no
    // lower than a third of the height nor than they need at least. The
    // canvas takes the rest.
    const int Whole = Wanted == Qt::Horizontal ? Width : height();
    const int Side = Wanted == Qt::Horizontal ? widget(1)->minimumWidth() : StylesUnder(Whole);
    setSizes({std::max(Whole - Side - handleWidth(), 1), Side});
}

int TWorkArea::StylesUnder(int Height) const {
    const QWidget& Area = *static_cast<QScrollArea*>(widget(1))->widget();
    const int Styles = Area.sizeHint().height();
    const int Least = std::max(Height / 3, Area.minimumSizeHint().height());
    return std::clamp(Height - widget(0)->sizeHint().height() - handleWidth(),
                      std::min(Styles, Least), Styles);
}

bool TWorkArea::ShownLargerUnder(int Width) const {
    if (!FView || FCanvasSize.isEmpty() || FView->width() <= 0 || widget(0)->width() <= 0)
        return false;
    // What the first widget holds beside the view (the layers, the zoom's
    // bar) takes the same room either way.
    const QSize Chrome = widget(0)->size() - FView->size();
    const QSize Beside(Width - widget(1)->minimumWidth() - handleWidth(), height());
    const QSize Under(Width, height() - StylesUnder(height()) - handleWidth());
    const double AsBeside = FittedZoom(Beside - Chrome, FCanvasSize);
    const double AsUnder = FittedZoom(Under - Chrome, FCanvasSize);
    if (AsBeside >= 1)
        return false; // whole at 100 % beside the styles
    const double Lead = !FArranged ? 0 : orientation() == Qt::Vertical ? -ZoomLead : ZoomLead;
    return AsUnder > AsBeside + Lead;
}
