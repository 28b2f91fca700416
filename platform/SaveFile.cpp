#include "platform/SaveFile.h"

#include "platform/Exceptions.h"
#include "platform/QtFont.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void CannotCreate(const QString& FileName, const QString& Reason) {
    throw EFCreateError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason).toStdString(),
        Reason.toStdString());
}

[[noreturn]] void CannotWrite(const QString& FileName, const QString& Reason) {
    throw EWriteError(
        QStringLiteral("Unable to write to %1: %2").arg(FileName, Reason).toStdString());
}

QString SystemReason(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

// Whether the owner of the process may write there. The superuser may write
// anywhere; for it a file or folder counts as writable only when it grants
// write access to someone.
bool Writable(const QFileInfo& Info) {
    if (geteuid() != 0)
        return Info.isWritable();
    return (Info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) != 0;
}

// What lies at the path, following symbolic links; errno as the system left it.
bool Stat(const QString& Name, struct stat& Status) {
    return ::stat(QFile::encodeName(Name).constData(), &Status) == 0;
}

QString KindOf(mode_t Mode) {
    if (S_ISDIR(Mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(Mode))
        return QStringLiteral("it is a FIFO (named pipe), not a regular file");
    if (S_ISSOCK(Mode))
        return QStringLiteral("it is a socket, not a regular file");
    if (S_ISCHR(Mode) || S_ISBLK(Mode))
        return QStringLiteral("it is a device, not a regular file");
    return QStringLiteral("it is not a regular file");
}

QString Sentence(QString Text) {
    if (!Text.isEmpty())
        Text[0] = Text[0].toUpper();
    return Text.endsWith(QLatin1Char('.')) ? Text : Text + QLatin1Char('.');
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
    struct stat Status {};
    if (Stat(Name, Status)) {
        if (S_ISDIR(Status.st_mode))
            CannotCreate(Name, QStringLiteral("A folder of that name exists."));
        // A rename would put a regular file where a device, FIFO or socket was.
        if (!S_ISREG(Status.st_mode))
            CannotCreate(Name, Sentence(KindOf(Status.st_mode)) +
                                   QStringLiteral(" Only a regular file is replaced."));
        if (!Writable(Target))
            CannotCreate(Name, QStringLiteral("The file is read-only."));
    } else if (errno != ENOENT) {
        CannotCreate(Name, Sentence(SystemReason(errno)));
    }
    // A link is kept and its target replaced, so the folder that counts is the target's.
    const QFileInfo TargetFolder(Target.isSymLink()
                                     ? QFileInfo(Target.canonicalFilePath()).absolutePath()
                                     : Target.absolutePath());
    if (!Writable(TargetFolder))
        CannotCreate(Name, QStringLiteral("The folder is read-only."));

    QSaveFile File(Name);
    if (!File.open(QIODevice::WriteOnly))
        CannotCreate(Name, File.errorString());
    // Every step is checked before the rename: QSaveFile::commit() does not
    // report a flush that failed, and would put an empty file in the old one's place.
    if (File.write(Bytes.data(), qint64(Bytes.size())) != qint64(Bytes.size()) || !File.flush()) {
        const QString Reason = File.errorString();
        File.cancelWriting();
        CannotWrite(Name, Reason);
    }
    if (::fsync(File.handle()) != 0) {
        const QString Reason = SystemReason(errno);
        File.cancelWriting();
        CannotWrite(Name, Reason);
    }
    if (!File.commit())
        CannotWrite(Name, File.errorString());
}

std::string RegularFileProblem(const UnicodeString& FileName) {
    const QString Name = ToQString(FileName);
    struct stat Status {};
    if (!Stat(Name, Status))
        return (errno == ENOENT ? QStringLiteral("the file does not exist") : SystemReason(errno))
            .toStdString();
    if (!S_ISREG(Status.st_mode))
        return KindOf(Status.st_mode).toStdString();
    return {};
}

std::string ReadWholeFile(const UnicodeString& FileName, int64_t MaxBytes) {
    const QString Name = ToQString(FileName);
    const auto Refuse = [&Name](const QString& Reason) {
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(Name, Sentence(Reason)).toStdString(),
            Reason.toStdString());
    };
    if (const std::string Problem = RegularFileProblem(FileName); !Problem.empty())
        Refuse(QString::fromStdString(Problem));
    QFile File(Name);
    if (!File.open(QIODevice::ReadOnly))
        Refuse(File.errorString());
    if (File.size() > MaxBytes)
        Refuse(QStringLiteral("it is too large (%1 bytes; at most %2 are read)")
                   .arg(File.size())
                   .arg(MaxBytes));
    // Read at most one byte past the limit, in case the file grew meanwhile.
    const bool Limited = MaxBytes < std::numeric_limits<int64_t>::max();
    const QByteArray Bytes = Limited ? File.read(MaxBytes + 1) : File.readAll();
    if (File.error() != QFileDevice::NoError)
        Refuse(File.errorString());
    if (Bytes.size() > MaxBytes)
        Refuse(QStringLiteral("it is too large (at most %1 bytes are read)").arg(MaxBytes));
    return std::string(Bytes.constData(), size_t(Bytes.size()));
}
