/*
 * Picks starting paths for file dialogs, checking on disk that a folder exists before offering it
 * and falling back step by step to home.
 */
#include "app/DialogStart.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DocumentsOrHome() {
    // Qt names ~/Documents whether or not it exists.
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !Documents.isEmpty() && QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}

QString DialogStart(const QString& Current, const QString& Folder, const QString& Name) {
    // Only the folder must exist, so a file not yet written still qualifies.
    if (!Current.isEmpty() && QFileInfo(Current).absoluteDir().exists())
        return Current;
    const QString In = !Folder.isEmpty() && QFileInfo(Folder).isDir() ? Folder : DocumentsOrHome();
    return Name.isEmpty() ? In : QDir(In).filePath(Name);
}

QString BesideDesign(const QString& Design, const QString& Extension) {
    if (Design.isEmpty())
        return {};
    // completeBaseName() drops just the last suffix: logo.v2.json with .png gives logo.v2.png.
    const QFileInfo Info(Design);
    return Info.absoluteDir().filePath(Info.completeBaseName() + Extension);
}
