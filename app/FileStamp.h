// TFileStamp: what a file was when it was read (its path, size and time of
// last change), to tell whether reading it again could give anything new.
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>

struct TFileStamp {
    QString Path;
    qint64 Size = -1;
    QDateTime Modified;

    // The file at Path as it is now; a file that is not there has no stamp.
    static TFileStamp Of(const QString& Path) {
        const QFileInfo File(Path);
        if (Path.isEmpty() || !File.isFile())
            return {};
        return {File.absoluteFilePath(), File.size(), File.lastModified()};
    }
    bool IsEmpty() const { return Path.isEmpty(); }

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
