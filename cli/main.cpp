// tessavane-render: renders designs without a display.
#include "cli/BatchRunner.h"
#include "cli/DataBatch.h"
#include "cli/DesignInput.h"
#include "cli/DesignRenderer.h"
#include "cli/Interruption.h"
#include "cli/KeyReference.h"
#include "cli/OutputClaims.h"
#include "cli/RenderOptions.h"
#include "cli/RunManifest.h"
#include "cli/ShownSafely.h"
#include "cli/TerminalProgress.h"
#include "document/Composition.h"
#include "document/Design.h"
#include "document/DesignLabel.h"
#include "platform/Exceptions.h"
#include "platform/files/IniFile.h"
#include "platform/files/StagedWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <malloc.h>

namespace {

constexpr int UsageFailure = 2;
constexpr int RenderFailure = 1;
constexpr int Interrupted = 130;

// Every message goes out here, data in it escaped.
void Complain(const QString& Message) {
    TTerminalProgress::BeforeMessage();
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
    const QString Name = IsStandardInput(DesignFile) ? QStringLiteral("stdin")
                                                     : QFileInfo(DesignFile).completeBaseName();
    return QDir(Options.OutputDir).filePath(Name + Extension);
}

// What the design the options make of Design says before it is drawn: a font
// that is not installed, text cut by a fixed size.
void CheckDrawing(const TRenderOptions& Options, const QString& Name, const TDesign& Design,
                  QStringList& Warnings) {
    const TDesignRenderer Renderer(Options);
    TDesign Drawn;
    try {
        Drawn = Renderer.WithOverrides(Design);
    } catch (const std::exception&) {
        return; // the render says why
    }
    const QString Prefix = Name.isEmpty() ? QString() : Name + QStringLiteral(": ");
    if (const std::optional<QString> Font = FontWarning(Drawn))
        Warnings << Prefix + *Font;
    // A composition says what it cuts as it is drawn, layer by layer.
    if (const std::optional<QString> Cut = Renderer.CutNote(Drawn))
        Warnings << Prefix + *Cut;
}

// Reads the item's design once, before the run, and notes the files it
// reads: the design, and the texture picture it draws. A design that cannot
// be read names itself only; its render reports why (one from standard
// input, read but once, is refused here).
void ReadInputs(TBatchItem& Item, TOutputClaims& Claims, QStringList& Warnings) {
    if (Item.Design.isEmpty())
        return;
    if (IsStandardInput(Item.Design))
        Item.Name = QStringLiteral("standard input");
    else
        Claims.AddInput(Item.Design);
    try {
        Item.Loaded = ReadDesignInput(Item.Design, Warnings);
    } catch (const std::exception& Error) {
        if (IsStandardInput(Item.Design))
            Item.Refusal = QString::fromUtf8(Error.what());
        return;
    }
    for (const UnicodeString& Picture : DesignPictures(*Item.Loaded, Item.Design.toStdU16String()))
        Claims.AddInput(QString::fromStdU16String(Picture));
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

// The whole design File means, as a design file, with the options' changes;
// a texture's relative path made absolute, so that it draws the same picture
// wherever the output is kept.
int PrintDesign(const TRenderOptions& Options) {
    QStringList Warnings = Options.PresetWarnings;
    TDesign Design;
    try {
        Design =
            TDesignRenderer(Options).WithOverrides(ReadDesignInput(Options.PrintDesign, Warnings));
    } catch (const std::exception& Error) {
        Complain(QString::fromUtf8(Error.what()));
        return RenderFailure;
    }
    if (const std::optional<QString> Font = FontWarning(Design))
        Warnings << Options.PrintDesign + QStringLiteral(": ") + *Font;
    for (const QString& Warning : Warnings)
        Complain(Warning);
    if (Options.Strict && !Warnings.isEmpty())
        return UsageFailure;
    const auto Absolute = [&Options](UnicodeString& Path) {
        if (!Path.empty() && !IsStandardInput(Options.PrintDesign))
            Path = QFileInfo(QString::fromStdU16String(
                                 ResolveTexturePath(Path, Options.PrintDesign.toStdU16String())))
                       .absoluteFilePath()
                       .toStdU16String();
    };
    Absolute(Design.Image);
    for (TDesign& Layer : Design.Layers) {
        Absolute(Layer.Image);
        Absolute(Layer.Picture);
    }
    TIniFile Ini;
    Design.Write(Ini, true);
    std::fputs(ToUtf8(Ini.ToText()).c_str(), stdout);
    return 0;
}

// --output-dir and its parents, made when missing; false (said) when that fails.
bool MakeOutputFolder(const TRenderOptions& Options) {
    if (Options.OutputDir.isEmpty())
        return true;
    std::error_code Error;
    std::filesystem::create_directories(QFile::encodeName(Options.OutputDir).toStdString(), Error);
    if (!Error)
        return true;
    Complain(QStringLiteral("%1: the folder cannot be made: %2")
                 .arg(Options.OutputDir, QString::fromLocal8Bit(Error.message().c_str())));
    return false;
}

// Says each warning; with --strict they end the run before anything is
// written.
bool StoppedByWarnings(const TRenderOptions& Options, const QStringList& Warnings) {
    for (const QString& Warning : Warnings)
        Complain(Warning);
    if (!Options.Strict || Warnings.isEmpty())
        return false;
    Complain(StrictStop(Warnings.size()));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // First of all, so that a signal at any moment ends the run as it would
    // during a render: nothing written, the interruption said.
    TInterruption::Install(1);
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
    if (!Options.Keys.isEmpty()) {
        std::fputs(KeyReference(Options.Keys).toUtf8().constData(), stdout);
        return 0;
    }

    QGuiApplication App(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tessavane-render"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TV_VERSION));

    if (!Options.ListFonts.isEmpty()) {
        std::fputs(FontList(Options.ListFonts).toUtf8().constData(), stdout);
        return EndRun(0);
    }
    if (!Options.PrintDesign.isEmpty())
        return EndRun(PrintDesign(Options));

    // What killed runs left in the folder is removed, and said.
    if (!Options.OutputDir.isEmpty())
        if (const int Removed = RemoveStaleTemporaries(
                QFile::encodeName(QDir(Options.OutputDir).absolutePath()).toStdString(), Started);
            Removed > 0)
            Complain(QStringLiteral("removed %1 temporary %2 that stopped runs left in %3")
                         .arg(Removed)
                         .arg(Removed == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                         .arg(Options.OutputDir));

    if (!Options.Data.isEmpty()) {
        // The table is read more than once: standard input is kept in a file.
        QTemporaryDir Kept;
        if (IsStandardInput(Options.Data)) {
            QFile Table(Kept.filePath(QStringLiteral("stdin")));
            try {
                const QByteArray& Bytes = StandardInputBytes(qint64(1) << 40);
                if (!Kept.isValid() || !Table.open(QIODevice::WriteOnly) ||
                    Table.write(Bytes) != Bytes.size() || !Table.flush())
                    throw EFCreateError("standard input could not be kept in " +
                                        Kept.path().toStdString());
            } catch (const std::exception& Error) {
                Complain(QString::fromUtf8(Error.what()));
                return EndRun(RenderFailure);
            }
            Options.Data = Table.fileName();
        }
        if (!MakeOutputFolder(Options))
            return EndRun(RenderFailure);
        return EndRun(RunDataBatch(Options, Complain));
    }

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
    QStringList Warnings = Options.PresetWarnings;
    for (const QString& DesignFile : Designs) {
        Items.push_back(TBatchItem{DesignFile, OutputFor(Options, DesignFile), {}, {}, {}});
        ReadInputs(Items.back(), Claims, Warnings);
        const TBatchItem& Item = Items.back();
        if (Item.Loaded || Item.Design.isEmpty())
            CheckDrawing(Options, Item.Name.isEmpty() ? Item.Design : Item.Name,
                         Item.Loaded.value_or(TDesign{}), Warnings);
    }
    if (StoppedByWarnings(Options, Warnings))
        return EndRun(UsageFailure);
    if (!MakeOutputFolder(Options))
        return EndRun(RenderFailure);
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

    // The signal test starts signalling here rather than after a guess.
    if (std::getenv("TESSAVANE_SAY_READY"))
        std::fputs("tessavane-render: ready\n", stderr);

    std::unique_ptr<TRunManifest> Manifest;
    try {
        Manifest = TRunManifest::For(Options);
    } catch (const std::exception& Error) {
        Complain(QString::fromUtf8(Error.what()));
        return EndRun(RenderFailure);
    }

    int Result = 0;
    const TBatchRunner Runner(Options, Manifest.get());
    TTerminalProgress Progress(int64_t(Items.size()), !Options.Quiet);
    const size_t Done = Runner.Run(
        Items, Jobs,
        [&Result](const QString& Failure) {
            Complain(Failure);
            Result = RenderFailure;
        },
        TInterruption::Stopping(),
        Progress.Shown() ? std::function<void()>([&Progress] { Progress.Step(); }) : nullptr,
        Complain);
    Progress.Finish();
    if (TInterruption::Stopping()) {
        Complain(QStringLiteral("interrupted: %1 of %2 designs were not rendered")
                     .arg(Items.size() - Done)
                     .arg(Items.size()));
        return EndRun(Interrupted);
    }
    return EndRun(Result);
}
