// tessavane-render: renders designs without a display.
#include "cli/BatchRunner.h"
#include "cli/DataBatch.h"
#include "cli/Interruption.h"
#include "cli/OutputClaims.h"
#include "cli/RenderOptions.h"
#include "cli/ShownSafely.h"
#include "document/Design.h"
#include "document/DesignLabel.h"
#include "platform/Exceptions.h"
#include "platform/files/StagedWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>

namespace {

constexpr int UsageFailure = 2;
constexpr int RenderFailure = 1;
constexpr int Interrupted = 130;

// Every message goes out here, data in it escaped.
void Complain(const QString& Message) {
    std::fprintf(stderr, "tessavane-render: %s\n", ShownSafely(Message).toLocal8Bit().constData());
}

// Without a display, Qt's offscreen platform draws all the same.
void ChoosePlatform() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

QString OutputFor(const TRenderOptions& Options, const QString& DesignFile) {
    if (!Options.Output.isEmpty())
        return Options.Output;
    const QString Extension =
        QString::fromStdU16String(ImageExtension(Options.Format.value_or(ifPng)));
    return QDir(Options.OutputDir).filePath(QFileInfo(DesignFile).completeBaseName() + Extension);
}

// Reads the item's design once, before the run, and notes the files it
// reads: the design, and the texture picture it draws. A design that cannot
// be read names itself only; its render reports why.
void ReadInputs(TBatchItem& Item, TOutputClaims& Claims) {
    if (Item.Design.isEmpty())
        return;
    Claims.AddInput(Item.Design);
    try {
        Item.Loaded = TDesign::Load(Item.Design.toStdU16String());
    } catch (const std::exception&) {
        return;
    }
    if (Item.Loaded->Texture && !Item.Loaded->Image.empty())
        Claims.AddInput(QString::fromStdU16String(
            ResolveTexturePath(Item.Loaded->Image, Item.Design.toStdU16String())));
}

// A batch draws design after design into rasters of the same sizes: the
// allocator keeps the memory it gets back for the next design instead of
// returning it to the kernel after each one, which cost every worker its page
// faults again and, with several workers, a flush of the other cores' TLBs.
void KeepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// Ends a run that started Qt. Every picture is written and synced by now, so
// the process goes without taking Qt, its fonts and its threads down piece by
// piece: the kernel frees it all at once. A sanitizer's build returns the code
// to end normally, Qt taken down, to check for leaks on the way.
int EndRun(int Code) {
#if !defined(__SANITIZE_ADDRESS__)
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(Code);
#endif
    return Code;
}

// Qt's own notes (a missing runtime folder and the like) are no business of a
// script's; the renderer reports its errors itself.
void QuietQtNotes(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
    if (Type == QtCriticalMsg || Type == QtFatalMsg)
        Complain(Message);
}

} // namespace

int main(int argc, char* argv[]) {
    const time_t Started = std::time(nullptr);
    KeepFreedMemory();
    ChoosePlatform();
    qInstallMessageHandler(QuietQtNotes);

    // The options are read before Qt starts its platform and fonts, which a
    // usage error, --help and --version do without.
    QStringList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments << QString::fromLocal8Bit(argv[I]);
    TRenderOptions Options;
    try {
        Options = ParseRenderOptions(Arguments);
    } catch (const EUsageError& Error) {
        Complain(QString::fromStdString(Error.what()));
        return UsageFailure;
    }
    if (Options.Help || Options.Version) {
        std::fputs((Options.Help ? Options.HelpText
                                 : QStringLiteral("tessavane-render %1\n").arg(TV_VERSION))
                       .toLocal8Bit()
                       .constData(),
                   stdout);
        return 0;
    }

    QGuiApplication App(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tessavane-render"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TV_VERSION));

    // What killed runs left in the folder is removed, and said.
    if (!Options.OutputDir.isEmpty())
        if (const int Removed = RemoveStaleTemporaries(
                QFile::encodeName(QDir(Options.OutputDir).absolutePath()).toStdString(), Started);
            Removed > 0)
            Complain(QStringLiteral("removed %1 temporary %2 that stopped runs left in %3")
                         .arg(Removed)
                         .arg(Removed == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                         .arg(Options.OutputDir));

    if (!Options.Data.isEmpty())
        return EndRun(RunDataBatch(Options, Complain));

    // Without designs, the window's start-up state.
    QStringList Designs = Options.Designs.isEmpty() ? QStringList{QString()} : Options.Designs;
    if (Options.ShardCount > 1) {
        QStringList Shard;
        for (qsizetype I = Options.ShardIndex - 1; I < Designs.size(); I += Options.ShardCount)
            Shard << Designs[I];
        Designs = Shard;
    }

    // Every file the run reads is known before any output is claimed, so that
    // no design's picture overwrites another design or its texture.
    TOutputClaims Claims;
    std::vector<TBatchItem> Items;
    for (const QString& DesignFile : Designs) {
        Items.push_back(TBatchItem{DesignFile, OutputFor(Options, DesignFile), {}, {}, {}});
        ReadInputs(Items.back(), Claims);
    }
    for (size_t I = 0; I < Items.size(); ++I)
        if (Items[I].Output != QLatin1String("-"))
            Items[I].Refusal = Claims.Claim(Items[I].Output, int64_t(I), [&Items](int64_t Earlier) {
                return Items[size_t(Earlier)].Design;
            });

    TInterruption::Install(Items.size());

    const int Jobs = Options.Jobs > 0 ? Options.Jobs : TBatchRunner::AvailableCores();
    // A design alone has the cores to itself for its encoding too.
    if (Items.size() == 1)
        Options.Encoding.Threads = Jobs;

    int Result = 0;
    const TBatchRunner Runner(Options);
    const size_t Done = Runner.Run(
        Items, Jobs,
        [&Result](const QString& Failure) {
            Complain(Failure);
            Result = RenderFailure;
        },
        TInterruption::Stopping());
    if (TInterruption::Stopping()) {
        Complain(QStringLiteral("interrupted: %1 of %2 designs were not rendered")
                     .arg(Items.size() - Done)
                     .arg(Items.size()));
        return EndRun(Interrupted);
    }
    return EndRun(Result);
}
