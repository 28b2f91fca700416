#include "cli/BatchRunner.h"

#include "cli/DesignRenderer.h"
#include "cli/Interruption.h"
#include "cli/RunManifest.h"
#include "cli/SliceCommits.h"
#include "document/Design.h"
#include "engine/Random.h"
#include "platform/Exceptions.h"
#include "platform/files/SaveFile.h"
#include "platform/files/StagedWrites.h"
#include "platform/pictures/BitmapBudget.h"
#include "platform/pictures/PixelBudget.h"

#include <QCryptographicHash>
#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <latch>
#include <memory>
#include <mutex>
#include <sched.h>
#include <thread>

namespace {

// Temporaries a batch keeps before it makes them durable and puts them in
// place: one sync for this many pictures, not one each.
constexpr size_t StagedAtMost = 512;

void Write(const QString& Output, const std::string& Bytes, TStagedWrites* Staging) {
    if (Output == QLatin1String("-")) {
        if (std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size() ||
            std::fflush(stdout) != 0)
            throw EWriteError("cannot write to standard output");
        return;
    }
    if (Staging != nullptr)
        Staging->Stage(Output.toStdU16String(), Bytes);
    else
        WriteFileAtomically(Output.toStdU16String(), Bytes);
}

// The outputs of a batch and what messages call them.
using TNames = std::vector<std::pair<UnicodeString, QString>>;

TNames NamesOf(const std::vector<TBatchItem>& Items) {
    TNames Names;
    Names.reserve(Items.size());
    for (const TBatchItem& Item : Items)
        Names.emplace_back(Item.Output.toStdU16String(),
                           Item.Name.isEmpty() ? Item.Design : Item.Name);
    return Names;
}

// Reports each picture that could not be put in place under its design's
// name, and says in its manifest line (in Lines) that it failed.
void ReportFailures(const std::vector<TStagedWrites::TFailure>& Failures, const TNames& Names,
                    const std::function<void(const QString&)>& Report,
                    std::vector<TManifestLine>& Lines) {
    for (const TStagedWrites::TFailure& Failure : Failures) {
        QString Called;
        for (const auto& [Output, Name] : Names)
            if (Output == Failure.FileName)
                Called = Name;
        for (TManifestLine& Line : Lines)
            if (Line.Output.toStdU16String() == Failure.FileName)
                Line.Status = QStringLiteral("failed");
        Report((Called.isEmpty() ? QString() : Called + QStringLiteral(": ")) +
               QString::fromStdString(Failure.Message));
    }
}

// Makes the staged pictures durable and puts them in place; a signal that
// ends the process waits for the renames.
std::vector<TStagedWrites::TFailure> CommitHeld(TStagedWrites& Staging) {
    const TInterruption::TWriting Writing;
    return Staging.Commit();
}

// Appends the lines of pictures now in place to the manifest, when there is one.
void AppendLines(TRunManifest* Manifest, std::vector<TManifestLine>& Lines,
                 const std::function<void(const QString&)>& Report) {
    if (Manifest == nullptr || Lines.empty())
        return;
    try {
        Manifest->Append(Lines);
    } catch (const std::exception& Error) {
        Report(QString::fromUtf8(Error.what()));
    }
    Lines.clear();
}

// Whether FileName holds exactly Bytes already.
bool Holds(const QString& FileName, const std::string& Bytes) {
    QFile File(FileName);
    if (File.size() != qint64(Bytes.size()) || !File.open(QIODevice::ReadOnly))
        return false;
    return File.readAll() == QByteArrayView(Bytes.data(), qsizetype(Bytes.size()));
}

} // namespace

int TBatchRunner::AvailableCores() {
    cpu_set_t Set;
    CPU_ZERO(&Set);
    if (sched_getaffinity(0, sizeof Set, &Set) == 0)
        return std::max(1, CPU_COUNT(&Set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<std::string> TBatchRunner::Drawn(const TBatchItem& Item, TManifestLine& Line,
                                               QStringList& Warnings) const {
    const TBitmapBudget::TJob Job;
    // Each design's noise and spray start afresh, as when rendered alone.
    SetRandSeed(0);
    const TDesignRenderer Renderer(FOptions);
    const TDesign Design = Renderer.WithOverrides(
        Item.Loaded             ? *Item.Loaded
        : Item.Design.isEmpty() ? TDesign{}
                                : TDesign::LoadComposition(Item.Design.toStdU16String()));
    const TImageFormat Format = FOptions.FormatFor(Item.Output);
    if (FManifest != nullptr) {
        Line.Key = FManifest->KeyOf(Design, Item.Design, FOptions, Format);
        if (FManifest->Updating() && Item.Output != QLatin1String("-") &&
            FManifest->Current(Item.Output, Line.Key)) {
            Line.Status = QStringLiteral("unchanged");
            return std::nullopt;
        }
    }
    // A table's row says what its own values made of the text: cut by the
    // picture, or drawn smaller to fit a box.
    if (Item.Row == 0)
        return Renderer.Render(Design, Item.Design, Format, &Warnings);
    QStringList Shrunk;
    std::string Picture = Renderer.Render(Design, Item.Design, Format, &Warnings, &Shrunk);
    Warnings << Shrunk;
    if (const std::optional<QString> Cut = Renderer.CutNote(Design))
        Warnings << *Cut;
    return Picture;
}

QString NamedOnce(const QString& Name, const QString& Text) {
    const bool Begins = Text.startsWith(Name) && Text.size() > Name.size() &&
                        (Text[Name.size()] == u':' || Text[Name.size()] == u' ');
    return Name.isEmpty() || Begins ? Text : Name + QStringLiteral(": ") + Text;
}

std::optional<QString> TBatchRunner::RenderOne(const TBatchItem& Item, TStagedWrites* Staging,
                                               TManifestLine& Line, QStringList& Warnings) const {
    const QString& Called = Item.Name.isEmpty() ? Item.Design : Item.Name;
    const QString Prefix = Called.isEmpty() ? QString() : Called + QStringLiteral(": ");
    Line.Row = Item.Row;
    Line.Design = Item.Design;
    Line.Output = Item.Output;
    Line.Status = QStringLiteral("failed");
    if (Item.Refusal) {
        TInterruption::Finished();
        return Prefix + *Item.Refusal;
    }
    std::string Bytes;
    try {
        std::optional<std::string> Picture = Drawn(Item, Line, Warnings);
        for (QString& Warning : Warnings)
            Warning.prepend(Prefix);
        if (!Picture) {
            TInterruption::Finished();
            return std::nullopt;
        }
        Bytes = std::move(*Picture);
    } catch (const std::bad_alloc&) {
        TInterruption::Finished();
        return Prefix + QStringLiteral("out of memory while drawing it (its bitmaps had taken %1; "
                                       "the picture is %2 x %3 pixels before --fit)")
                            .arg(QString::fromStdString(MegabytesText(TBitmapBudget::Peak())))
                            .arg(FOptions.Size.width() * FOptions.Scale)
                            .arg(FOptions.Size.height() * FOptions.Scale);
    } catch (const std::exception& Error) {
        TInterruption::Finished();
        return NamedOnce(Called, QString::fromUtf8(Error.what()));
    }
    if (FManifest != nullptr) {
        Line.Bytes = int64_t(Bytes.size());
        Line.Sha256 =
            QCryptographicHash::hash(QByteArrayView(Bytes.data(), qsizetype(Bytes.size())),
                                     QCryptographicHash::Sha256)
                .toHex();
        // A picture that comes out as it is on disc is left as it is.
        if (FManifest->Updating() && Item.Output != QLatin1String("-") &&
            Holds(Item.Output, Bytes)) {
            Line.Status = QStringLiteral("same");
            TInterruption::Finished();
            return std::nullopt;
        }
    }
    // A signal that ends the process waits for this write, and is counted with it.
    const TInterruption::TWriting Writing;
    if (!Writing.Allowed()) {
        Line.Status.clear();
        return std::nullopt;
    }
    std::optional<QString> Failure;
    try {
        Write(Item.Output, Bytes, Staging);
        Line.Status = QStringLiteral("written");
    } catch (const std::exception& Error) {
        Failure = Prefix + QString::fromUtf8(Error.what());
    }
    TInterruption::Finished();
    return Failure;
}

size_t TBatchRunner::Run(const std::vector<TBatchItem>& Items, int Jobs,
                         const std::function<void(const QString&)>& Report,
                         const std::atomic<bool>& Stop, const std::function<void()>& Progressed,
                         const std::function<void(const QString&)>& Warn) const {
    const size_t Threads = std::min(Items.size(), size_t(std::max(1, Jobs)));
    // A batch's pictures are made durable together; a single one as it is written.
    std::unique_ptr<TStagedWrites> Staged;
    if (Items.size() > 1)
        Staged = std::make_unique<TStagedWrites>();
    TStagedWrites* Staging = Staged.get();
    if (Threads == 0)
        return 0;

    // Workers take the next item; the calling thread reports outcomes as
    // soon as every earlier one is known.
    struct TOutcome {
        bool Known = false;
        bool Skipped = false;
        std::optional<QString> Failure;
        TManifestLine Line;
        QStringList Warnings;
    };
    std::vector<TOutcome> Outcomes(Items.size());
    std::mutex Lock;
    std::condition_variable Ready;
    std::atomic<size_t> Next{0};
    std::atomic<bool> Abandoned{false};
    std::latch Finished{ptrdiff_t(Threads)};
    // Outcomes known and not yet taken by the calling thread. A worker wakes
    // that thread for a failure, for the last outcome, and once WakeAfter
    // have gathered, not for each: on a busy machine the thread woken takes
    // the core of a worker, twice a picture. It also looks every Looks.
    size_t Gathered = 0;
    size_t Completed = 0;
    constexpr size_t WakeAfter = 8;
    constexpr std::chrono::milliseconds Looks{50};
    const auto Work = [&] {
        for (size_t I = Next++; I < Items.size(); I = Next++) {
            TOutcome Outcome;
            if (Stop || Abandoned)
                Outcome.Skipped = true;
            else
                Outcome.Failure = RenderOne(Items[I], Staging, Outcome.Line, Outcome.Warnings);
            Outcome.Known = true;
            bool Wake = false;
            {
                const std::lock_guard<std::mutex> Guard(Lock);
                ++Gathered;
                ++Completed;
                Wake = Outcome.Failure || Gathered >= WakeAfter || Completed == Items.size();
                Outcomes[I] = std::move(Outcome);
            }
            if (Wake)
                Ready.notify_all();
        }
        Finished.count_down();
    };
    // The workers are threads of Qt's global pool, a design's whole drawing
    // on one of them: Qt hands the spans of a large fill to that pool's other
    // threads unless the painting thread is one of its own, and the handing
    // over and waiting cost more than the work it shared (100 previews on two
    // jobs took a sixth longer).
    // Designs drawn at once share one budget of bitmap memory.
    TBitmapBudget::SetLimit(Threads > 1 ? MaxSharedBitmapBytes : 0);
    QThreadPool& Pool = *QThreadPool::globalInstance();
    if (Pool.maxThreadCount() < int(Threads))
        Pool.setMaxThreadCount(int(Threads));
    for (size_t T = 0; T < Threads; ++T)
        Pool.start(Work);
    // The workers use this frame: should this thread leave it by an exception
    // (a report, a commit or a lack of memory), they skip what is left and are
    // waited for first. After the last picture, the wait is over at once.
    struct TJoin {
        std::atomic<bool>& Abandoned;
        std::latch& Finished;
        ~TJoin() {
            Abandoned = true;
            Finished.wait();
        }
    } Join{Abandoned, Finished};
    // What putting the batch before in place found comes before this one's
    // outcomes; the workers draw meanwhile.
    if (FCommits != nullptr)
        FCommits->Settle();

    // While the workers draw, this thread makes what they staged durable and
    // puts it in place a group at a time, so that little is left to sync and
    // rename after the last picture: a sync for every eighth of the batch at most.
    // A batch whose last pictures are put in place while the next is drawn
    // keeps them all for that, up to the temporaries it may hold: one sync a
    // batch, and none on this thread while the workers draw.
    const size_t Group =
        FCommits != nullptr ? StagedAtMost : std::clamp<size_t>(Items.size() / 8, 16, StagedAtMost);
    size_t Done = 0;
    // The manifest's lines of pictures not yet in place; appended once they are.
    std::vector<TManifestLine> Lines;
    const auto Commit = [&] {
        if (Staging != nullptr && Staging->Pending() > 0)
            ReportFailures(CommitHeld(*Staging), NamesOf(Items), Report, Lines);
        AppendLines(FManifest, Lines, Report);
    };
    for (size_t I = 0; I < Items.size(); ++I) {
        std::unique_lock<std::mutex> Guard(Lock);
        while (!Outcomes[I].Known)
            Ready.wait_for(Guard, Looks);
        TOutcome Outcome = std::move(Outcomes[I]);
        --Gathered;
        Guard.unlock();
        if (Outcome.Skipped)
            continue;
        ++Done;
        if (Warn)
            for (const QString& Warning : Outcome.Warnings)
                Warn(Warning);
        if (Outcome.Failure)
            Report(*Outcome.Failure);
        if (Progressed)
            Progressed();
        // Under --update, a picture left alone already has its line.
        if (FManifest != nullptr && !Outcome.Line.Status.isEmpty() &&
            Outcome.Line.Status != QLatin1String("unchanged"))
            Lines.push_back(std::move(Outcome.Line));
        const bool Last = I + 1 == Items.size();
        if (Staging == nullptr || (Staging->Pending() >= Group && !(Last && FCommits != nullptr)))
            Commit();
    }
    Finished.wait(); // every picture staged before the last commit
    if (FCommits == nullptr || Staging == nullptr || Staging->Pending() == 0) {
        Commit();
        return Done;
    }
    // The last pictures are put in place while the caller goes on; their
    // failures and manifest lines follow once they are.
    struct THeld {
        std::unique_ptr<TStagedWrites> Staged;
        std::vector<TStagedWrites::TFailure> Failures;
        TNames Names;
        std::vector<TManifestLine> Lines;
    };
    const auto Held =
        std::make_shared<THeld>(THeld{std::move(Staged), {}, NamesOf(Items), std::move(Lines)});
    FCommits->Start([Held] { Held->Failures = CommitHeld(*Held->Staged); },
                    [Held, Report, Manifest = FManifest] {
                        ReportFailures(Held->Failures, Held->Names, Report, Held->Lines);
                        AppendLines(Manifest, Held->Lines, Report);
                    });
    return Done;
}
