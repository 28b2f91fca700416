#include "app/TypingCoalescer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

TTypingCoalescer::TTypingCoalescer(QWidget* Edit, std::function<void()> Rebuild, QObject* Parent)
    : QObject(Parent), FEdit(Edit), FRebuild(std::move(Rebuild)) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(0); // after the events already waiting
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
        if (Watched != FEdit)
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
