/*
 * Offers Ctrl+Y as a redo key beside the desktop's own, listed once, and tells whether a key press
 * is one of these or undo.
 */
#include "app/EditKeys.h"

#include <QKeyEvent>

namespace {

const QKeySequence CtrlY(Qt::CTRL | Qt::Key_Y);

} // namespace

QList<QKeySequence> RedoKeys() {
    QList<QKeySequence> Keys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!Keys.contains(CtrlY))
        Keys << CtrlY;
    return Keys;
}

bool IsUndoOrRedoKey(const QKeyEvent& Key) {
    if (Key.matches(QKeySequence::Undo) || Key.matches(QKeySequence::Redo))
        return true;
    return QKeySequence(Key.keyCombination()) == CtrlY;
}
