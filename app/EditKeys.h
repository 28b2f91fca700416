// The keys of the design's own undo and redo. Redo answers to the desktop's
// key (Ctrl+Shift+Z) and to Ctrl+Y, which most editors use and people press
// by habit.
#pragma once

#include <QKeySequence>
#include <QList>

class QKeyEvent;

QList<QKeySequence> RedoKeys();
// Whether Key undoes or redoes the design, so that an edit's own small undo
// gives way to it.
bool IsUndoOrRedoKey(const QKeyEvent& Key);
