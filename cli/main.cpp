// tessavane-render: renders designs without a display.
#include "cli/DesignRenderer.h"
#include "cli/RenderOptions.h"
#include "document/Design.h"
#include "platform/Exceptions.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr int UsageFailure = 2;
constexpr int RenderFailure = 1;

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

void Write(const QString& Output, const std::string& Bytes) {
    if (Output == QLatin1String("-")) {
        if (std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size() ||
            std::fflush(stdout) != 0)
            throw EWriteError("cannot write to standard output");
        return;
    }
    WriteFileAtomically(Output.toStdU16String(), Bytes);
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
    const QStringList Designs =
        Options.Designs.isEmpty() ? QStringList{QString()} : Options.Designs;
    const TDesignRenderer Renderer(Options);
    int Result = 0;
    // Which design each output of a batch belongs to: a later design of the
    // same name fails rather than overwrite an earlier one's picture.
    QHash<QString, QString> Claimed;
    for (const QString& DesignFile : Designs) {
        const QString Output = OutputFor(Options, DesignFile);
        try {
            if (Output != QLatin1String("-")) {
                const QString Key = QFileInfo(Output).absoluteFilePath();
                if (const auto Earlier = Claimed.constFind(Key); Earlier != Claimed.cend())
                    throw EFCreateError(QStringLiteral("%1 would overwrite the picture of %2")
                                            .arg(Output, *Earlier)
                                            .toStdString());
                Claimed.insert(Key, DesignFile);
            }
            const TDesign Design = Renderer.WithOverrides(
                DesignFile.isEmpty() ? TDesign{} : TDesign::Load(DesignFile.toStdU16String()));
            Write(Output, Renderer.Render(Design, DesignFile, Options.FormatFor(Output)));
        } catch (const std::exception& Error) {
            Complain((DesignFile.isEmpty() ? QString() : DesignFile + QStringLiteral(": ")) +
                     QString::fromUtf8(Error.what()));
            Result = RenderFailure;
        }
    }
    return Result;
}
