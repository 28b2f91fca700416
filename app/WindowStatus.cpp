#include "app/WindowStatus.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

TWindowStatus::TWindowStatus(QWidget* Preview, QWidget* Parent)
    : QStatusBar(Parent), FPreview(Preview), FSize(new QLabel(this)) {
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    setContentsMargins(0, 0, 0, 0);
    FSize->setObjectName(QStringLiteral("CanvasSize"));
    addPermanentWidget(FSize);
    // One line of text, whole: the label's own height inside the bar's margins.
    setFixedHeight(std::max(sizeHint().height(), FSize->sizeHint().height()));
    Preview->installEventFilter(this);
    FSize->setText(tr("%1 \u00d7 %2 pixels").arg(Preview->width()).arg(Preview->height()));
}

void TWindowStatus::SetProblem(const QString& Problem) {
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

bool TWindowStatus::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FPreview && Event->type() == QEvent::Resize)
        FSize->setText(tr("%1 \u00d7 %2 pixels").arg(FPreview->width()).arg(FPreview->height()));
    return QStatusBar::eventFilter(Watched, Event);
}
