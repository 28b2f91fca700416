// TDesignDocument: the window's document state, apart from the form: the
// design's file (none while "Untitled"), the undo stack whose clean state is
// the saved one, and the design last shown. Each change is a step holding the
// design before and after; typing or spinning in one control merges into one
// step, and a load or New is one step that undo reverts.
#pragma once

#include "document/Design.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>

class TDesignDocument : public QObject {
    Q_OBJECT
public:
    explicit TDesignDocument(const TDesign& Shown, QObject* Parent = nullptr);

    // Shows a design in the window for an undo or redo and returns the design
    // the window then holds.
    std::function<TDesign(const TDesign&)> Show;
    // Records a change the window holds but has not recorded yet (keys typed
    // a moment ago); asked before the document is saved or asked about.
    std::function<void()> Settle;

    QString FileName() const { return FFileName; }
    // The file's name, or "Untitled" before the first save.
    QString DisplayName() const;
    bool IsModified() const {
        if (Settle)
            Settle();
        return !FUndo.isClean();
    }
    QUndoStack& UndoStack() { return FUndo; }
    const TDesign& Current() const { return FCurrent; }

    // The window now holds Design after a change of one control, named by
    // Step ("Change Blur"); MergeId >= 0 merges it with the step before of
    // the same control. Nothing is recorded when the design did not change
    // or while a step is being undone or redone.
    void Record(const TDesign& Design, const QString& Step, int MergeId = -1);
    // The window now holds a design loaded from FileName (empty for New): one
    // step, and the document is clean. Undoing it gives back the design and
    // the file before.
    void Replace(const TDesign& Design, const QString& Step, const QString& FileName);
    // The design was saved as FileName.
    void MarkSaved(const QString& FileName);

signals:
    void ModifiedChanged(bool Modified);
    void FileNameChanged(const QString& FileName);

private:
    friend class TDesignStep;
    void Apply(const TDesign& Design);
    void SetFileName(const QString& FileName);

    QUndoStack FUndo;
    TDesign FCurrent;
    QString FFileName;
    bool FApplying = false;
};
