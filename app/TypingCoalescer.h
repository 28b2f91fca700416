// TTypingCoalescer: keeps typing responsive on designs that take a while to
// draw. A change made by a key typed into the watched edit is not drawn at
// once: it is drawn when the events already waiting have been handled, so
// the keys that arrived during one rebuild are drawn by the next, together:
// the preview is never more than one rebuild behind the keys. Any other user
// action (a click, a shortcut, a drop, closing, leaving the edit) first draws
// what is pending, so that it sees the design the edit holds.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

class TTypingCoalescer : public QObject {
    Q_OBJECT
public:
    // Draw rebuilds the preview and records the change.
    TTypingCoalescer(QWidget* Edit, std::function<void()> Draw, QObject* Parent);

    // Whether the change being made comes from a key typed into the edit.
    bool Typing() const { return FTyping; }
    // Draws the change later, with the keys that follow it.
    void Later();
    // Draws a pending change now.
    void Flush();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* FEdit;
    std::function<void()> FRebuild;
    QTimer FTimer;
    bool FTyping = false;
};
