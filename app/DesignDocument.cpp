#include "app/DesignDocument.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QUndoCommand>

#include <utility>

// One step: the whole design before and after. A design is a few dozen values,
// so whole snapshots are simpler than per-control commands and exact. A load
// or New also changes the design's file, and undoing it gives the earlier file
// back with the earlier design, so that Save never writes one design into the
// file of another.
class TDesignStep : public QUndoCommand {
public:
    TDesignStep(TDesignDocument& Document, TDesign Before, TDesign After, const QString& Text,
                int MergeId)
        : QUndoCommand(Text), FDocument(Document), FBefore(std::move(Before)),
          FAfter(std::move(After)), FMergeId(MergeId) {}

    void SetFiles(const QString& Before, const QString& After) {
        FSwapsFile = true;
        FFileBefore = Before;
        FFileAfter = After;
    }

    int id() const override { return FMergeId; }
    void undo() override { Show(FBefore, FFileBefore); }
    void redo() override {
        // The window already shows the change when it is pushed.
        if (!std::exchange(FFirst, false))
            Show(FAfter, FFileAfter);
    }
    bool mergeWith(const QUndoCommand* Other) override {
        if (Other->id() != id())
            return false;
        FAfter = static_cast<const TDesignStep*>(Other)->FAfter;
        // Typed and deleted again: no step at all.
        setObsolete(FAfter == FBefore);
        return true;
    }

private:
    void Show(const TDesign& Design, const QString& FileName) {
        if (FSwapsFile)
            FDocument.SetFileName(FileName);
        FDocument.Apply(Design);
    }

    TDesignDocument& FDocument;
    TDesign FBefore;
    TDesign FAfter;
    int FMergeId;
    bool FFirst = true;
    bool FSwapsFile = false;
    QString FFileBefore;
    QString FFileAfter;
};

TDesignDocument::TDesignDocument(const TDesign& Shown, QObject* Parent)
    : QObject(Parent), FCurrent(Shown) {
    connect(&FUndo, &QUndoStack::cleanChanged, this,
            [this](bool Clean) { emit ModifiedChanged(!Clean); });
}

QString TDesignDocument::DisplayName() const {
    return FFileName.isEmpty() ? tr("Untitled") : QFileInfo(FFileName).fileName();
}

void TDesignDocument::Apply(const TDesign& Design) {
    const QScopedValueRollback<bool> Applying(FApplying, true);
    FCurrent = Show ? Show(Design) : Design;
}

void TDesignDocument::Record(const TDesign& Design, const QString& Step, int MergeId) {
    if (FApplying || Design == FCurrent)
        return;
    TDesign Before = std::exchange(FCurrent, Design);
    FUndo.push(new TDesignStep(*this, std::move(Before), Design, Step, MergeId));
}

void TDesignDocument::Replace(const TDesign& Design, const QString& Step, const QString& FileName) {
    TDesign Before = std::exchange(FCurrent, Design);
    auto* Load = new TDesignStep(*this, std::move(Before), Design, Step, -1);
    Load->SetFiles(FFileName, FileName);
    FUndo.push(Load);
    MarkSaved(FileName);
}

void TDesignDocument::MarkSaved(const QString& FileName) {
    if (Settle)
        Settle();
    FUndo.setClean();
    SetFileName(FileName);
}

void TDesignDocument::SetFileName(const QString& FileName) {
    if (FileName != FFileName) {
        FFileName = FileName;
        emit FileNameChanged(FFileName);
    }
}
