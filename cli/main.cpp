// tessavane-render: renders designs without a display.
#include "cli/BatchRunner.h"
#include "cli/RenderOptions.h"
#include "document/Design.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int UsageFailure = 2;
constexpr int RenderFailure = 1;
constexpr int Interrupted = 130;

std::atomic<bool> Stopping{false};

void Complain(const QString& Message) {
    std::fprintf(stderr, "tessavane-render: %s\n", Message.toLocal8Bit().constData());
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

// Qt's own notes (a missing runtime folder and the like) are no business of a
// script's; the renderer reports its errors itself.
void QuietQtNotes(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
    if (Type == QtCriticalMsg || Type == QtFatalMsg)
        Complain(Message);
}

} // namespace

int main(int argc, char* argv[]) {
    ChoosePlatform();
    qInstallMessageHandler(QuietQtNotes);
    QGuiApplication App(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tessavane-render"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TV_VERSION));

    TRenderOptions Options;
    try {
        Options = ParseRenderOptions(QGuiApplication::arguments());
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

    // Without designs, the window's start-up state.
    QStringList Designs = Options.Designs.isEmpty() ? QStringList{QString()} : Options.Designs;
    if (Options.ShardCount > 1) {
        QStringList Shard;
        for (qsizetype I = Options.ShardIndex - 1; I < Designs.size(); I += Options.ShardCount)
            Shard << Designs[I];
        Designs = Shard;
    }

    // Which design each output of a batch belongs to: a later design of the
    // same name fails rather than overwrite an earlier one's picture.
    std::vector<TBatchItem> Items;
    QHash<QString, QString> Claimed;
    for (const QString& DesignFile : Designs) {
        TBatchItem Item{DesignFile, OutputFor(Options, DesignFile), std::nullopt};
        if (Item.Output != QLatin1String("-")) {
            const QString Key = QFileInfo(Item.Output).absoluteFilePath();
            if (const auto Earlier = Claimed.constFind(Key); Earlier != Claimed.cend())
                Item.Refusal = QStringLiteral("%1 would overwrite the picture of %2")
                                   .arg(Item.Output, *Earlier);
            else
                Claimed.insert(Key, DesignFile);
        }
        Items.push_back(std::move(Item));
    }

    // Ctrl+C stops the batch between designs: what is being written is
    // finished (or left as it was), never cut off half-way.
    struct sigaction Action {};
    Action.sa_handler = [](int) { Stopping = true; };
    sigaction(SIGINT, &Action, nullptr);
    sigaction(SIGTERM, &Action, nullptr);

    int Result = 0;
    const TBatchRunner Runner(Options);
    const size_t Done = Runner.Run(
        Items, Options.Jobs > 0 ? Options.Jobs : TBatchRunner::AvailableCores(),
        [&Result](const QString& Failure) {
            Complain(Failure);
            Result = RenderFailure;
        },
        Stopping);
    if (Stopping) {
        Complain(QStringLiteral("interrupted: %1 of %2 designs were not rendered")
                     .arg(Items.size() - Done)
                     .arg(Items.size()));
        return Interrupted;
    }
    return Result;
}
