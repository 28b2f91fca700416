#include "app/Application.h"

#include <QIcon>
#include <QMessageBox>
#include <QMetaObject>

#include <exception>

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
    // The window's resources live in a static library: bring them in by name.
    Q_INIT_RESOURCE(Resources);
    setOrganizationName(QStringLiteral("Tessavane"));
    setOrganizationDomain(QStringLiteral("tessavane.org"));
    setApplicationName(QStringLiteral("Tessavane"));
    setApplicationDisplayName(QStringLiteral("Tessavane"));
    setDesktopFileName(QStringLiteral("org.tessavane.Tessavane"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tessavane.Tessavane"),
                                   QIcon(QStringLiteral(":/icons/org.tessavane.Tessavane.svg"))));
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        ShowError(QString::fromUtf8(Error.what()));
    } catch (...) {
        ShowError(tr("An unknown error occurred."));
    }
    return false;
}

void TApplication::ShowError(const QString& Message) {
    // Shown from the event loop, not from inside the event that failed
    // (which may have been a paint).
    QMetaObject::invokeMethod(
        this, [Message] { QMessageBox::critical(nullptr, QStringLiteral("Tessavane"), Message); },
        Qt::QueuedConnection);
}
