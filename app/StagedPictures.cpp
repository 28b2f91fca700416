/*
 * Collects drawn pictures in a temporary folder and moves them by name into the real one. Draw
 * into Path() first, then ask Taken and call MoveIn; both list the hidden folder afresh, so they
 * see what it holds at that moment. What MoveIn leaves there is deleted with the object.
 */
#include "app/StagedPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

// The hidden folder lies inside the target folder so that a rename need not cross file systems,
// where it would fail.
TStagedPictures::TStagedPictures(const QString& Folder)
    : FFolder(Folder), FStaging(QDir(Folder).filePath(QStringLiteral(".tessavane-export-XXXXXX"))) {
}

QStringList TStagedPictures::Names() const {
    return QDir(FStaging.path()).entryList(QDir::Files, QDir::Name);
}

qsizetype TStagedPictures::Taken() const {
    const QDir Folder(FFolder);
    qsizetype Count = 0;
    for (const QString& Name : Names())
        Count += QFileInfo::exists(Folder.filePath(Name));
    return Count;
}

TStagedPictures::TMoved TStagedPictures::MoveIn(bool Replace) {
    const QDir Staged(FStaging.path()), Folder(FFolder);
    TMoved Moved;
    // With three pictures, one of whose names is taken, replacing gives Written 3 and Replaced 1;
    // keeping gives Written 2 and Kept 1.
    for (const QString& Name : Names()) {
        const QString Target = Folder.filePath(Name);
        const bool There = QFileInfo::exists(Target);
        if (There && !Replace) {
            ++Moved.Kept;
            continue;
        }
        // rename() replaces a file in one step; when the user keeps what is
        // there, a file that appeared since it was looked at is kept too
        // (where the file system cannot say so, as a plain rename).
        const QByteArray From = QFile::encodeName(Staged.filePath(Name)),
                         To = QFile::encodeName(Target);
        bool Done = Replace ? std::rename(From.constData(), To.constData()) == 0
                            : ::renameat2(AT_FDCWD, From.constData(), AT_FDCWD, To.constData(),
                                          RENAME_NOREPLACE) == 0;
        if (!Done && !Replace && errno == EINVAL)
            Done = std::rename(From.constData(), To.constData()) == 0;
        // The name was free when looked at and has been taken since: a file kept, not a failure.
        if (!Done && !Replace && errno == EEXIST) {
            ++Moved.Kept;
            continue;
        }
        if (!Done) {
            Moved.Failed << QStringLiteral("%1: %2").arg(
                Target, QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        ++Moved.Written;
        Moved.Replaced += There;
    }
    return Moved;
}
