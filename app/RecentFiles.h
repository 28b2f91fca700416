// TRecentFiles: what the window remembers between runs, in QSettings: the
// last designs opened or saved (newest first), the last folder of each kind
// of file dialog, and the window's size and place.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TRecentFiles {
public:
    static constexpr int MaxDesigns = 8;

    QStringList Designs() const;
    // Puts the design first, once; the list keeps MaxDesigns.
    void AddDesign(const QString& FileName);
    void RemoveDesign(const QString& FileName);

    // Kind names the dialog: "design", "picture" or "export". An empty text
    // while none is known.
    QString LastFolder(const QString& Kind) const;
    void SetLastFolder(const QString& Kind, const QString& Folder);

    // QWidget::saveGeometry's bytes; empty before the first close.
    QByteArray WindowGeometry() const;
    void SetWindowGeometry(const QByteArray& Geometry);
};
