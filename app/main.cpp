// Tessavane: the program's start. "tessavane [FILE.tvn]" opens that design.
#include "app/Application.h"
#include "app/MainForms.h"
#include "app/RecentFiles.h"
#include "app/ScreenFit.h"

#include <QCommandLineParser>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Qt's own message for a missing display advises reinstalling; say what helps.
bool DisplayAvailable(int argc, char* argv[]) {
    for (int I = 1; I < argc; ++I)
        if (std::strcmp(argv[I], "-platform") == 0 ||
            std::strncmp(argv[I], "-platform=", 10) == 0 || std::strcmp(argv[I], "--help") == 0 ||
            std::strcmp(argv[I], "-h") == 0 || std::strcmp(argv[I], "--version") == 0 ||
            std::strcmp(argv[I], "-v") == 0)
            return true;
    for (const char* Variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* Value = std::getenv(Variable); Value != nullptr && *Value != '\0')
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (!DisplayAvailable(argc, argv)) {
        std::fputs("tessavane: no display to open a window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set); use tessavane-render to render designs without "
                   "one, or run the window under xvfb-run\n",
                   stderr);
        return 1;
    }
    TApplication App(argc, argv);
    TApplication::setApplicationVersion(QStringLiteral(TV_VERSION));

    QCommandLineParser Parser;
    Parser.setApplicationDescription(
        TApplication::tr("Composes decorative text images from a few lines of text."));
    Parser.addHelpOption();
    Parser.addVersionOption();
    Parser.addPositionalArgument(QStringLiteral("design"),
                                 TApplication::tr("A design (.tvn) to open."),
                                 QStringLiteral("[design]"));
    Parser.process(App);

    TMainForm Form;
    // Where the window was closed last, as long as that fits a screen now;
    // within the screen, frame and all, in any case.
    if (const QByteArray Geometry = TRecentFiles().WindowGeometry(); !Geometry.isEmpty())
        Form.restoreGeometry(Geometry);
    else // the first time, as large as the screen allows: the canvas takes the room
        Form.resize(Form.screen()->availableGeometry().size());
    new TScreenFit(Form); // owned by the form
    Form.show();
    if (const QStringList Files = Parser.positionalArguments(); !Files.isEmpty())
        Form.LoadDesign(Files.constFirst());
    return App.exec();
}
