#include "app/DesignDocument.h"

#include <QFileInfo>
#include <QUndoCommand>

#include <utility>

// One step: the whole design before and after. A design is a few dozen values,
// so whole snapshots are simpler than per-control commands and exact.
class TDesignStep : public QUndoCommand {
public:
    TDesignStep(TDesignDocument& Document, TDesign Before, TDesign After, const QString& Text,
                int MergeId)
        : QUndoCommand(Text), FDocument(Document), FBefore(std::move(Before)),
          FAfter(std::move(After)), FMergeId(MergeId) {}

    int id() const override { return FMergeId; }
    void undo() override { FDocument.Apply(FBefore); }
    void redo() override {
        // The window already shows the change when it is pushed.
        if (!std::exchange(FFirst, false))
            FDocument.Apply(FAfter);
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
    TDesignDocument& FDocument;
    TDesign FBefore;
    TDesign FAfter;
    int FMergeId;
    bool FFirst = true;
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
    FApplying = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } Done{FApplying};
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
    FUndo.push(new TDesignStep(*this, std::move(Before), Design, Step, -1));
    MarkSaved(FileName);
}

void TDesignDocument::MarkSaved(const QString& FileName) {
    FUndo.setClean();
    if (FileName != FFileName) {
        FFileName = FileName;
        emit FileNameChanged(FFileName);
    }
}
