/*
 * Tests WriteFileAtomically and ReadWholeFile against a real file system, including full disks,
 * links, devices and a path that changes during the read. A write either puts the complete new
 * contents in place or throws, leaving the old file intact and no temporary behind. EFCreateError
 * reports a target that is refused, EWriteError a disk that runs out of space and EFOpenError a
 * file that is not read. Tests that need special rights skip themselves or drop the case when
 * those are lacking.
 */
#include "platform/files/SaveFile.h"
#include "../../SmallDisk.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <vector>

namespace {

std::string Contents(const QString& Name) {
    QFile File(Name);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    return File.readAll().toStdString();
}

} // namespace

TEST(SaveFile, ReplacesAFileWhole) {
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a.txt");
    // Starting with the longer text makes a leftover tail visible if the second write did not
    // replace the whole file.
    WriteFileAtomically(Name.toStdU16String(), "first version, longer");
    WriteFileAtomically(Name.toStdU16String(), "second");
    EXPECT_EQ(Contents(Name), "second");
    EXPECT_EQ(ReadWholeFile(Name.toStdU16String()), "second");
}

TEST(SaveFile, ReadOnlyFilesAndFoldersAreRefusedAndKeptWhole) {
    QTemporaryDir Dir;
    const QString Locked = Dir.filePath("locked.txt");
    WriteFileAtomically(Locked.toStdU16String(), "old");
    QFile::setPermissions(Locked, QFile::ReadOwner | QFile::ReadUser);
    try {
        WriteFileAtomically(Locked.toStdU16String(), "new");
        FAIL() << "no error";
    } catch (const EFCreateError& Error) {
        EXPECT_NE(std::string(Error.what()).find("read-only"), std::string::npos) << Error.what();
        EXPECT_NE(std::string(Error.what()).find("Cannot create file \""), std::string::npos);
    }
    // Throwing is not enough: the refused write must also not have truncated or removed the file.
    EXPECT_EQ(Contents(Locked), "old");

    const QString Folder = Dir.filePath("sealed");
    ASSERT_TRUE(QDir().mkdir(Folder));
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(WriteFileAtomically((Folder + "/new.txt").toStdU16String(), "x"), EFCreateError);
    EXPECT_FALSE(QFile::exists(Folder + "/new.txt"));
    // Hidden entries are listed as well, because a leftover temporary may have a name that starts
    // with a dot.
    EXPECT_TRUE(
        QDir(Folder).entryList(QDir::Files | QDir::Hidden).isEmpty()); // nothing left behind
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_THROW(WriteFileAtomically(Dir.filePath("no/such/dir.txt").toStdU16String(), "x"),
                 EFCreateError);
    EXPECT_THROW(ReadWholeFile(Dir.filePath("missing.txt").toStdU16String()), EFOpenError);
}

TEST(SaveFile, AFullDiskKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir Dir;
    // The disk is mounted inside Dir, so it is declared after it and is destroyed first, before
    // the temporary folder is removed.
    const TSmallDisk Disk(Dir.filePath("disk"));
    if (!Disk.Mounted())
        GTEST_SKIP() << "needs the superuser to mount a small tmpfs";
    const QString Name = Dir.filePath("disk/kept.txt");
    WriteFileAtomically(Name.toStdU16String(), "the old contents");
    // Full, and with 8 KB left so that the write fails part-way.
    for (const qint64 Left : {qint64(8192), qint64(0)}) {
        Disk.Fill(Left);
        for (const size_t Size : {size_t(100), size_t(12000), size_t(300000)}) {
            // With 8192 bytes left, 100 bytes would fit and raise no error, so that size is
            // skipped, while 12000 and 300000 run out part-way. With nothing left, all three sizes
            // must fail.
            if (Left > 0 && Size < size_t(Left))
                continue;
            try {
                WriteFileAtomically(Name.toStdU16String(), std::string(Size, 'n'));
                FAIL() << "no error for " << Size << " bytes";
            } catch (const EWriteError& Error) {
                EXPECT_EQ(std::string(Error.what()),
                          "Unable to write to " + Name.toStdString() + ": No space left on device");
            }
            EXPECT_EQ(Contents(Name), "the old contents");
            // The folder must hold exactly these two names after each failure, so a partly written
            // temporary would fail the comparison.
            EXPECT_EQ(QDir(Dir.filePath("disk")).entryList(QDir::Files | QDir::Hidden),
                      QStringList({"filler", "kept.txt"}));
        }
    }
}

TEST(SaveFile, OnlyRegularFilesAreReplacedAndLinksStayLinks) {
    QTemporaryDir Dir;
    const QString Fifo = Dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0644), 0);
    std::vector<QString> Specials{Fifo};
    const QString Device = Dir.filePath("null");
    // Creating a device node needs special rights. Where it fails, the FIFO alone is tested and
    // the test still counts.
    if (::mknod(QFile::encodeName(Device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        Specials.push_back(Device);
    for (const QString& Special : Specials) {
        try {
            WriteFileAtomically(Special.toStdU16String(), "x");
            FAIL() << "replaced " << Special.toStdString();
        } catch (const EFCreateError& Error) {
            EXPECT_NE(std::string(Error.what()).find("not a regular file"), std::string::npos)
                << Error.what();
        }
        // The special file must still be there in kind: renaming a finished temporary over it
        // would have turned it into a regular file.
        EXPECT_FALSE(QFileInfo(Special).isFile()) << Special.toStdString();
    }

    const QString Target = Dir.filePath("target.txt");
    const QString Link = Dir.filePath("link.txt");
    WriteFileAtomically(Target.toStdU16String(), "old");
    ASSERT_TRUE(QFile::link(Target, Link));
    // The write goes through the link to its target. Renaming over the link's own path would leave
    // target.txt old and make link.txt a regular file.
    WriteFileAtomically(Link.toStdU16String(), "new");
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_EQ(Contents(Target), "new");
}

TEST(SaveFile, ReadingRefusesWhatIsNoRegularFileOrTooLarge) {
    QTemporaryDir Dir;
    const QString Loop = Dir.filePath("loop");
    // The link points to itself, so resolving it never reaches a file and the system gives up with
    // its error for too many links.
    ASSERT_TRUE(QFile::link(Loop, Loop));
    const QString Large = Dir.filePath("large");
    WriteFileAtomically(Large.toStdU16String(), std::string(2000, 'x'));
    const struct {
        QString Name;
        const char* Reason;
    } Cases[] = {{"/dev/zero", "It is a device, not a regular file."},
                 {Dir.path(), "It is a folder."},
                 {Loop, "Too many levels of symbolic links."},
                 {Dir.filePath("missing"), "The file does not exist."},
                 {Large, "It is too large (2000 bytes; at most 1000 are read)."}};
    for (const auto& Case : Cases) {
        try {
            // The limit of 1000 bytes applies to each case, but just the 2000-byte file is refused
            // for its size. The others must be refused for their kind, with exactly the reason
            // given.
            ReadWholeFile(Case.Name.toStdU16String(), 1000);
            FAIL() << "read " << Case.Name.toStdString();
        } catch (const EFOpenError& Error) {
            EXPECT_EQ(std::string(Error.what()),
                      "Cannot open file \"" + Case.Name.toStdString() + "\". " + Case.Reason);
        }
    }
    // The limit is inclusive: 2000 bytes are read when at most 2000 are allowed.
    EXPECT_EQ(ReadWholeFile(Large.toStdU16String(), 2000).size(), 2000u);
}

TEST(SaveFile, AReplacedFileKeepsItsModeAndADanglingLinkIsFollowed) {
    QTemporaryDir Dir;
    const QString Kept = Dir.filePath("kept.txt");
    WriteFileAtomically(Kept.toStdU16String(), "old");
    // The mode is set explicitly, so the result does not depend on the umask. A replacement file
    // made with default rights would lose it.
    ASSERT_EQ(::chmod(QFile::encodeName(Kept).constData(), 0640), 0);
    WriteFileAtomically(Kept.toStdU16String(), "new");
    struct stat Status {};
    ASSERT_EQ(::stat(QFile::encodeName(Kept).constData(), &Status), 0);
    // The mask keeps the permission and special bits and drops the file type, which st_mode also
    // holds.
    EXPECT_EQ(Status.st_mode & 07777, 0640u);
    EXPECT_EQ(Contents(Kept), "new");

    // A link to a file not made yet, in a writable folder: the file is made.
    const QString Link = Dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(Dir.filePath("later.txt"), Link));
    WriteFileAtomically(Link.toStdU16String(), "made");
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_EQ(Contents(Dir.filePath("later.txt")), "made");

    // A folder that is a file says so.
    try {
        // Kept is a regular file used here as a folder, so the path cannot be resolved and the
        // message must say why.
        WriteFileAtomically((Kept + "/x.txt").toStdU16String(), "x");
        FAIL() << "wrote below a file";
    } catch (const EFCreateError& Error) {
        EXPECT_NE(std::string(Error.what()).find("is not a folder"), std::string::npos)
            << Error.what();
    }
}

// A path switched between a file and a FIFO while it is read never blocks:
// what was opened is what is checked.
TEST(SaveFile, ReadingNeverBlocksOnAFifoSwitchedIn) {
    QTemporaryDir Dir;
    const QByteArray Path = QFile::encodeName(Dir.filePath("design.tvn"));
    const QByteArray File = QFile::encodeName(Dir.filePath("file")),
                     Fifo = QFile::encodeName(Dir.filePath("fifo"));
    WriteFileAtomically(Dir.filePath("file").toStdU16String(), "[text]");
    ASSERT_EQ(::mkfifo(Fifo.constData(), 0644), 0);
    // The path starts as a hard link to the regular file, so the first switch must go to the FIFO:
    // renaming one link over another to the same file does nothing and would leave the .new name
    // behind.
    ASSERT_EQ(::link(File.constData(), Path.constData()), 0);
    std::atomic<bool> Done{false};
    std::thread Switcher([&] {
        // Each round links the other file under the .new name and renames it over the path. The
        // rename replaces the entry in one step, so a reader finds either the file or the FIFO and
        // never a missing path.
        for (bool ToFifo = true; !Done; ToFifo = !ToFifo)
            ::link(ToFifo ? Fifo.constData() : File.constData(), (Path + ".new").constData()),
                ::rename((Path + ".new").constData(), Path.constData());
    });
    int Read = 0, Refused = 0;
    for (int I = 0; I < 2000; ++I) {
        try {
            // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A
            // check made on the path before opening would not help, since the path can change
            // between the two.
            EXPECT_EQ(ReadWholeFile(QString::fromLocal8Bit(Path).toStdU16String()), "[text]");
            ++Read;
        } catch (const EFOpenError& Error) {
            EXPECT_NE(std::string(Error.what()).find("FIFO"), std::string::npos) << Error.what();
            ++Refused;
        }
    }
    // The flag must be set before the join, or the switching loop would never end.
    Done = true;
    Switcher.join();
    // Timing decides how the reads divide, so just the sum is checked: each of the 2000 rounds
    // returned the text or was refused.
    EXPECT_EQ(Read + Refused, 2000);
}
