#include "app/StagedPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

TStagedPictures::TStagedPictures(const QString& Folder)
    : FFolder(Folder), FStaging(QDir(Folder).filePath(QStringLiteral(".tessavane-export-XXXXXX"))) {
}

QStringList TStagedPictures::Names() const {
    return QDir(FStaging.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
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
    for (const QString& Name : Names()) {
        const QString Target = Folder.filePath(Name);
        const bool There = QFileInfo::exists(Target);
        if (There && !Replace) {
            ++Moved.Kept;
            continue;
        }
        // rename() replaces a file in one step.
        if (std::rename(QFile::encodeName(Staged.filePath(Name)).constData(),
                        QFile::encodeName(Target).constData()) != 0) {
            Moved.Failed << QStringLiteral("%1: %2").arg(
                Target, QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        ++Moved.Written;
        Moved.Replaced += There;
    }
    return Moved;
}
