/*
 * Shows the canvas size in a permanent label and passes problems and notes through the bar's one
 * temporary message.
 */
#include "app/WindowStatus.h"

#include <QLabel>

#include <algorithm>

TWindowStatus::TWindowStatus(QSize CanvasSize, QWidget* Parent)
    : QStatusBar(Parent), FSize(new QLabel(this)) {
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    setContentsMargins(0, 0, 0, 0);
    FSize->setObjectName(QStringLiteral("CanvasSize"));
    // A permanent widget is not covered by showMessage, so the size stays readable beside a
    // message.
    addPermanentWidget(FSize);
    // One line of text, whole: the label's own height inside the bar's margins.
    setFixedHeight(std::max(sizeHint().height(), FSize->sizeHint().height()));
    ShowCanvasSize(CanvasSize);
}

void TWindowStatus::ShowCanvasSize(QSize Size) {
    FSize->setText(tr("%1 \u00d7 %2 pixels").arg(Size.width()).arg(Size.height()));
}

void TWindowStatus::SetProblem(const QString& Problem) {
    // An unchanged problem leaves the bar alone, so repeated reports do not replace a note being
    // shown.
    if (Problem == FProblem)
        return;
    FProblem = Problem;
    if (Problem.isEmpty())
        clearMessage();
    else
        showMessage(Problem);
}

void TWindowStatus::Say(const QString& Note) {
    showMessage(Note, 8000);
}
