// Tessavane: the program's start. "tessavane [FILE.tvn]" opens that design.
#include "app/Application.h"
#include "app/MainForms.h"

#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    TApplication App(argc, argv);
    TApplication::setApplicationVersion(QStringLiteral(TV_VERSION));

    QCommandLineParser Parser;
    Parser.setApplicationDescription(
        TApplication::tr("Composes decorative text images from one line of text."));
    Parser.addHelpOption();
    Parser.addVersionOption();
    Parser.addPositionalArgument(QStringLiteral("design"),
                                 TApplication::tr("A design (.tvn) to open."),
                                 QStringLiteral("[design]"));
    Parser.process(App);

    TMainForm Form;
    Form.show();
    if (const QStringList Files = Parser.positionalArguments(); !Files.isEmpty())
        Form.OpenDesign(Files.constFirst());
    return App.exec();
}
