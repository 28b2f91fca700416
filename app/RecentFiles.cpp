/*
 * Keeps the window's memory in QSettings alone: each method opens the application's settings,
 * reads or writes its value and holds nothing in the object, so two instances see the same lists.
 */
#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString DesignsKey = QStringLiteral("recent/designs");

QString FolderKey(const QString& Kind) {
    return QStringLiteral("folders/") + Kind;
}

} // namespace

QStringList TRecentFiles::Designs() const {
    return QSettings().value(DesignsKey).toStringList();
}

void TRecentFiles::AddDesign(const QString& FileName) {
    const QString Path = QFileInfo(FileName).absoluteFilePath();
    QStringList List = Designs();
    // Taking the path out before putting it first moves a design opened again to the top instead
    // of listing it twice; a ninth design drops the oldest.
    List.removeAll(Path);
    List.prepend(Path);
    while (List.size() > MaxDesigns)
        List.removeLast();
    QSettings().setValue(DesignsKey, List);
}

void TRecentFiles::RemoveDesign(const QString& FileName) {
    QStringList List = Designs();
    List.removeAll(FileName);
    QSettings().setValue(DesignsKey, List);
}

QString TRecentFiles::LastFolder(const QString& Kind) const {
    return QSettings().value(FolderKey(Kind)).toString();
}

void TRecentFiles::SetLastFolder(const QString& Kind, const QString& Folder) {
    QSettings().setValue(FolderKey(Kind), Folder);
}

QByteArray TRecentFiles::WindowGeometry() const {
    return QSettings().value(QStringLiteral("window/geometry")).toByteArray();
}

void TRecentFiles::SetWindowGeometry(const QByteArray& Geometry) {
    QSettings().setValue(QStringLiteral("window/geometry"), Geometry);
}
