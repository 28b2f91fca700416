#include "app/TypingCoalescer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

TTypingCoalescer::TTypingCoalescer(QWidget* Edit, std::function<void()> Draw, QObject* Parent)
    : QObject(Parent), FEdit(Edit), FRebuild(std::move(Draw)) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(0); // once the events already waiting are handled
    connect(&FTimer, &QTimer::timeout, this, [this] { FRebuild(); });
    QCoreApplication::instance()->installEventFilter(this);
}

void TTypingCoalescer::Later() {
    FTimer.start();
}

void TTypingCoalescer::Flush() {
    if (!FTimer.isActive())
        return;
    FTimer.stop();
    FRebuild();
}

bool TTypingCoalescer::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        if (Watched == FEdit && !FTyping) {
            // Handled here, so that the change it makes is known as typed.
            const QScopedValueRollback<bool> Typing(FTyping, true);
            static_cast<QObject*>(FEdit)->event(Event);
            return true;
        }
        // A key for another widget; the window sees the edit's keys first.
        if (Watched != FEdit && Watched->isWidgetType())
            Flush();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::Wheel:
        Flush();
        break;
    case QEvent::FocusOut:
        if (Watched == FEdit)
            Flush();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}
