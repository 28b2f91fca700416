#include "platform/SaveFile.h"

#include "platform/Exceptions.h"
#include "platform/QtFont.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {

[[noreturn]] void CannotCreate(const QString& FileName, const QString& Reason) {
    throw EFCreateError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason).toStdString());
}

// Whether the owner of the process may write there. The superuser may write
// anywhere; for it a file or folder counts as writable only when it grants
// write access to someone.
bool Writable(const QFileInfo& Info) {
    if (geteuid() != 0)
        return Info.isWritable();
    return (Info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) != 0;
}

} // namespace

void WriteFileAtomically(const UnicodeString& FileName, std::string_view Bytes) {
    const QString Name = ToQString(FileName);
    const QFileInfo Target(Name);
    const QFileInfo Folder(Target.absolutePath());
    if (Name.isEmpty())
        CannotCreate(Name, QStringLiteral("No file name was given."));
    if (!Folder.isDir())
        CannotCreate(Name, QStringLiteral("The folder does not exist."));
    if (Target.isDir())
        CannotCreate(Name, QStringLiteral("A folder of that name exists."));
    if (Target.exists() && !Writable(Target))
        CannotCreate(Name, QStringLiteral("The file is read-only."));
    if (!Writable(Folder))
        CannotCreate(Name, QStringLiteral("The folder is read-only."));

    QSaveFile File(Name);
    if (!File.open(QIODevice::WriteOnly))
        CannotCreate(Name, File.errorString());
    if (File.write(Bytes.data(), qint64(Bytes.size())) != qint64(Bytes.size()) || !File.commit())
        CannotCreate(Name, File.errorString());
}

std::string ReadWholeFile(const UnicodeString& FileName) {
    const QString Name = ToQString(FileName);
    QFile File(Name);
    if (QFileInfo(Name).isDir() || !File.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(Name, QFileInfo(Name).isDir() ? QStringLiteral("It is a folder.")
                                                                 : File.errorString())
                              .toStdString());
    const QByteArray Bytes = File.readAll();
    return std::string(Bytes.constData(), size_t(Bytes.size()));
}
