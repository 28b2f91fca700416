/*
 * Copies a table into a file without a name and keeps its descriptor for later reading. The
 * constructor does all the work: it checks and opens the source, makes the unnamed file, then
 * copies in chunks, converting to UTF-8 when a byte-order mark calls for it. Each failure along
 * the way throws EDataError with the table's name in front.
 */
#include "cli/TableSnapshot.h"

#include "document/DataTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Refuse(const QString& FileName, const QString& Reason) {
    throw EDataError((FileName + QStringLiteral(": ") + Reason).toStdString());
}

QString SystemReason(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

// An unnamed file in Folder: it vanishes with the process, whatever ends it.
int UnnamedFile(const QString& Folder) {
    const QByteArray Path = QFile::encodeName(Folder);
    const int Handle = ::open(Path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (Handle >= 0)
        return Handle;
    // A file system without unnamed files: a named one, unlinked at once.
    QByteArray Pattern = Path + "/.tessavane-table-XXXXXX";
    // mkostemp writes the chosen name into Pattern, which is how unlink finds it; the open
    // descriptor goes on working after the name is gone.
    const int Named = ::mkostemp(Pattern.data(), O_CLOEXEC);
    if (Named >= 0)
        ::unlink(Pattern.constData());
    return Named;
}

// The encoding a byte-order mark at the start of Head names, other than UTF-8.
std::optional<std::pair<QStringConverter::Encoding, QString>> WideEncoding(const QByteArray& Head) {
    // The UTF-32LE mark begins with the UTF-16LE one, so the four-byte marks must be tested first.
    // Their length is given because they hold NULs, at which a plain C string would end.
    if (Head.startsWith(QByteArray("\xFF\xFE\0\0", 4)))
        return std::pair{QStringConverter::Utf32LE, QStringLiteral("UTF-32LE")};
    if (Head.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return std::pair{QStringConverter::Utf32BE, QStringLiteral("UTF-32BE")};
    if (Head.startsWith("\xFF\xFE"))
        return std::pair{QStringConverter::Utf16LE, QStringLiteral("UTF-16LE")};
    if (Head.startsWith("\xFE\xFF"))
        return std::pair{QStringConverter::Utf16BE, QStringLiteral("UTF-16BE")};
    return std::nullopt;
}

} // namespace

TTableSnapshot::TTableSnapshot(const QString& FileName, const QString& Folder) {
    const QByteArray Name = QFile::encodeName(FileName);
    struct stat Status {};
    if (::stat(Name.constData(), &Status) != 0)
        Refuse(FileName, errno == ENOENT ? QStringLiteral("no such file") : SystemReason(errno));
    if (!S_ISREG(Status.st_mode))
        Refuse(FileName, QStringLiteral("not a regular file"));
    // Opened without blocking, and what was opened checked again: a FIFO put
    // in its place meanwhile would wait for a writer.
    QFile Source;
    const int Original = ::open(Name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Original < 0)
        Refuse(FileName, SystemReason(errno));
    // Source does not own the descriptor yet, so it is closed by hand before the throw.
    if (::fstat(Original, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        ::close(Original);
        Refuse(FileName, QStringLiteral("not a regular file"));
    }
    Source.open(Original, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);

    FHandle.Handle = UnnamedFile(QFileInfo(Folder).isDir() ? Folder : QDir::tempPath());
    // Covers a folder that exists but cannot hold the file, for instance one without write
    // permission.
    if (FHandle.Handle < 0)
        FHandle.Handle = UnnamedFile(QDir::tempPath());
    if (FHandle.Handle < 0)
        Refuse(FileName,
               QStringLiteral("no room for a copy of the table (%1)").arg(SystemReason(errno)));
    QFile Copy;
    // FHandle keeps the descriptor after Copy is gone. As a member with its own destructor it is
    // also closed when a later step of this constructor throws, where ~TTableSnapshot would not
    // run.
    Copy.open(FHandle.Handle, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);

    std::optional<QStringDecoder> Decoder;
    // Peeking leaves the bytes to be read again, so the decoder sees the mark itself. Without a
    // wide mark the bytes are copied unchanged.
    if (const auto Wide = WideEncoding(Source.peek(4))) {
        Decoder.emplace(Wide->first, QStringConverter::Flag::Default);
        FTranscoded = Wide->second;
    }
    // One decoder serves the whole loop and keeps its state between chunks, so a character split
    // at a 1 MiB boundary is still put together.
    for (;;) {
        const QByteArray Chunk = Source.read(1 << 20);
        // An empty read means the end or an error, and only error() tells them apart; without the
        // check a failed read would pass for a shorter table.
        if (Chunk.isEmpty()) {
            if (Source.error() != QFileDevice::NoError)
                Refuse(FileName, Source.errorString());
            break;
        }
        const QByteArray Bytes = Decoder ? QString(Decoder->decode(Chunk)).toUtf8() : Chunk;
        if (Copy.write(Bytes) != Bytes.size())
            Refuse(FileName,
                   QStringLiteral("no room for a copy of the table (%1)").arg(Copy.errorString()));
    }
    // Copy buffers its writes, so a full disk may show only here. The descriptor's offset is left
    // at the end of the copy: a reader has to seek first or read at explicit offsets.
    if (!Copy.flush())
        Refuse(FileName,
               QStringLiteral("no room for a copy of the table (%1)").arg(Copy.errorString()));
}

TTableSnapshot::~TTableSnapshot() = default;

TTableSnapshot::TOwnedHandle::~TOwnedHandle() {
    if (Handle >= 0)
        ::close(Handle);
}
