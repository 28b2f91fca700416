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
    const Qt::Orientation Wanted =
        Width >= SideBySideWidth() + Margin ? Qt::Horizontal : Qt::Vertical;
    if (Wanted == orientation() && FArranged)
        return;
    FArranged = true;
    setOrientation(Wanted);
    // The styles at their least width beside the canvas; under it, whole
    // where the canvas keeps the height it asks for, else scrolled, but no
    // lower than a third of the height nor than they need at least. The
    // canvas takes the rest.
    const QWidget& Area = *static_cast<QScrollArea*>(widget(1))->widget();
    const int Styles = Area.sizeHint().height();
    const int Whole = Wanted == Qt::Horizontal ? Width : height();
    const int Least = std::max(Whole / 3, Area.minimumSizeHint().height());
    const int Side = Wanted == Qt::Horizontal
                         ? widget(1)->minimumWidth()
                         : std::clamp(Whole - widget(0)->sizeHint().height() - handleWidth(),
                                      std::min(Styles, Least), Styles);
    setSizes({std::max(Whole - Side - handleWidth(), 1), Side});
}
