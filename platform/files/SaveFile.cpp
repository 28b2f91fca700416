#include "platform/files/SaveFile.h"

#include "platform/Exceptions.h"
#include "platform/text/QtFont.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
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

// Links followed as QSaveFile follows them when it replaces the file.
QFileInfo FinalTarget(const QString& Name) {
    QFileInfo Info(Name);
    for (int Hops = 0; Info.isSymLink() && Hops < 40; ++Hops)
        Info.setFile(Info.symLinkTarget());
    return Info;
}

} // namespace

// The new file takes the old one's owner, group and mode as far as the
// process may set them; what it may not is left as created.
void KeepOwnerAndMode(int Handle, const struct stat& Old) {
    if (::fchown(Handle, Old.st_uid, Old.st_gid) != 0)
        (void)!::fchown(Handle, uid_t(-1), Old.st_gid);
    // fchown clears the set-id bits; the mode is set after it.
    (void)!::fchmod(Handle, Old.st_mode & 07777);
}

UnicodeString WriteTarget(const UnicodeString& FileName) {
    return FromQString(FinalTarget(ToQString(FileName)).absoluteFilePath());
}

TCheckedTarget CheckWriteTarget(const UnicodeString& FileName) {
    const QString Name = ToQString(FileName);
    if (Name.isEmpty())
        CannotCreate(Name, QStringLiteral("No file name was given."));
    const QFileInfo Target = FinalTarget(Name);
    const QFileInfo Folder(Target.absolutePath());
    if (!Folder.exists())
        CannotCreate(Name, QStringLiteral("The folder does not exist."));
    if (!Folder.isDir())
        CannotCreate(Name, QStringLiteral("%1 is not a folder.").arg(Folder.filePath()));
    struct stat Status {};
    const bool Existed = Stat(Name, Status);
    if (Existed) {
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
    if (!Writable(Folder))
        CannotCreate(Name, QStringLiteral("The folder is read-only."));
    TCheckedTarget Checked;
    Checked.Path = QFile::encodeName(Target.absoluteFilePath()).toStdString();
    Checked.Folder = QFile::encodeName(Target.absolutePath()).toStdString();
    Checked.Existed = Existed;
    Checked.Old = Status;
    return Checked;
}

void WriteAll(int Handle, std::string_view Bytes) {
    for (size_t Done = 0; Done < Bytes.size();) {
        const ssize_t Written = ::write(Handle, Bytes.data() + Done, Bytes.size() - Done);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            throw std::system_error(Written < 0 ? errno : ENOSPC, std::generic_category());
        Done += size_t(Written);
    }
}

std::string WriteFailureText(const UnicodeString& FileName, int Error) {
    return QStringLiteral("Unable to write to %1: %2")
        .arg(ToQString(FileName), SystemReason(Error))
        .toStdString();
}

[[noreturn]] void FailCreate(const UnicodeString& FileName, int Error) {
    CannotCreate(ToQString(FileName), Sentence(SystemReason(Error)));
}

[[noreturn]] void FailWrite(const UnicodeString& FileName, int Error) {
    throw EWriteError(WriteFailureText(FileName, Error));
}

void WriteFileAtomically(const UnicodeString& FileName, std::string_view Bytes) {
    const QString Name = ToQString(FileName);
    const TCheckedTarget Checked = CheckWriteTarget(FileName);
    const bool Existed = Checked.Existed;
    const struct stat& Status = Checked.Old;

    // Unbuffered and written through the handle, so that a failed write
    // leaves the system's reason in errno ("No space left on device").
    QSaveFile File(Name);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        CannotCreate(Name, File.errorString());
    const int Handle = File.handle();
    const auto Fail = [&](int Error) {
        File.cancelWriting();
        CannotWrite(Name, SystemReason(Error));
    };
    if (Existed)
        KeepOwnerAndMode(Handle, Status);
    // Every step is checked before the rename: QSaveFile::commit() does not
    // report a flush that failed, and would put an empty file in the old one's place.
    try {
        WriteAll(Handle, Bytes);
    } catch (const std::system_error& Error) {
        Fail(Error.code().value());
    }
    if (::fsync(Handle) != 0)
        Fail(errno);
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
    // The path may change between that look and the open: opened without
    // blocking (a FIFO put there meanwhile would wait for a writer) and what
    // was opened is checked again.
    const int Handle =
        ::open(QFile::encodeName(Name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Handle < 0)
        Refuse(errno == ENOENT ? QStringLiteral("the file does not exist") : SystemReason(errno));
    struct TClose {
        int Handle;
        ~TClose() { ::close(Handle); }
    } Close{Handle};
    struct stat Status {};
    if (::fstat(Handle, &Status) != 0)
        Refuse(SystemReason(errno));
    if (!S_ISREG(Status.st_mode))
        Refuse(KindOf(Status.st_mode));
    if (Status.st_size > MaxBytes)
        Refuse(QStringLiteral("it is too large (%1 bytes; at most %2 are read)")
                   .arg(qint64(Status.st_size))
                   .arg(MaxBytes));
    // Read at most one byte past the limit, in case the file grew meanwhile.
    const int64_t Cap = MaxBytes < std::numeric_limits<int64_t>::max() ? MaxBytes + 1 : MaxBytes;
    std::string Bytes;
    Bytes.reserve(size_t(std::min<int64_t>(Status.st_size, Cap)));
    char Chunk[1 << 16];
    while (int64_t(Bytes.size()) < Cap) {
        const ssize_t Got = ::read(
            Handle, Chunk, size_t(std::min<int64_t>(sizeof Chunk, Cap - int64_t(Bytes.size()))));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            Refuse(SystemReason(errno));
        if (Got == 0)
            break;
        Bytes.append(Chunk, size_t(Got));
    }
    if (int64_t(Bytes.size()) > MaxBytes)
        Refuse(QStringLiteral("it is too large (at most %1 bytes are read)").arg(MaxBytes));
    return Bytes;
}
