/*
 * Follows a batch of files through TStagedWrites: Stage writes each one to a hidden temporary in
 * the target's folder, and Commit puts them in place and returns those that failed. Until then the
 * targets stay as they were, and a batch destroyed without a commit removes its temporaries.
 * RemoveStagedFiles does the same for batches still alive, and RemoveStaleTemporaries clears what
 * dead processes left. The tests inspect the folder at each stage, so a leftover file counts as a
 * failure.
 */
#include "platform/files/StagedWrites.h"
#include "../../SmallDisk.h"
#include "platform/Exceptions.h"
#include "platform/files/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Contents(const QString& Name) {
    QFile File(Name);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    return File.readAll().toStdString();
}

// Lists the names that start with a dot, which is how the tests count temporaries. QDir leaves
// such names out unless Hidden is given.
QStringList Hidden(const QString& Folder) {
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
}

} // namespace

TEST(StagedWrites, FilesAppearTogetherOnCommitKeepingModes) {
    QTemporaryDir Dir;
    const QString Old = Dir.filePath("old.png"), New = Dir.filePath("new.png");
    WriteFileAtomically(Old.toStdU16String(), "old bytes");
    ASSERT_EQ(::chmod(QFile::encodeName(Old).constData(), 0640), 0);
    TStagedWrites Writes;
    Writes.Stage(Old.toStdU16String(), "new bytes");
    Writes.Stage(New.toStdU16String(), std::string(100000, 'n'));
    // Staged: the old file as it was, the new one not there, two temporaries.
    EXPECT_EQ(Contents(Old), "old bytes");
    EXPECT_FALSE(QFile::exists(New));
    EXPECT_EQ(Hidden(Dir.path()).size(), 2);
    EXPECT_EQ(Writes.Pending(), 2u);

    // An empty result means that each staged file reached its place.
    EXPECT_TRUE(Writes.Commit().empty());
    EXPECT_EQ(Contents(Old), "new bytes");
    EXPECT_EQ(Contents(New), std::string(100000, 'n'));
    EXPECT_TRUE(Hidden(Dir.path()).isEmpty());
    struct stat Status {};
    ASSERT_EQ(::stat(QFile::encodeName(Old).constData(), &Status), 0);
    // The new bytes arrive in another file, so the old mode 0640 has to be carried over to it.
    EXPECT_EQ(Status.st_mode & 07777, 0640u);
}

TEST(StagedWrites, WhatIsNotCommittedIsRemovedAndTheOldFileKept) {
    QTemporaryDir Dir;
    const QString Old = Dir.filePath("old.png");
    WriteFileAtomically(Old.toStdU16String(), "old bytes");
    {
        // The inner block ends without a commit, so the destructor has to remove both temporaries
        // before the folder is listed again.
        TStagedWrites Writes;
        Writes.Stage(Old.toStdU16String(), "never put in place");
        Writes.Stage(Dir.filePath("b.png").toStdU16String(), "nor this");
        EXPECT_EQ(Hidden(Dir.path()).size(), 2);
    }
    EXPECT_EQ(Contents(Old), "old bytes");
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.png"});

    // As a process ending on a signal removes them.
    TStagedWrites Writes;
    Writes.Stage(Old.toStdU16String(), "interrupted");
    // The call takes no batch, yet the temporary of Writes is gone afterwards while the object
    // itself lives on.
    RemoveStagedFiles();
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.png"});
    // A file of the batch that was removed meanwhile is reported, the rest kept.
    EXPECT_EQ(Writes.Commit().size(), 1u);
    EXPECT_EQ(Contents(Old), "old bytes");

    // The checks of a single write hold: a folder that is not there is refused.
    EXPECT_THROW(Writes.Stage(Dir.filePath("no/such.png").toStdU16String(), "x"), EFCreateError);
}

TEST(StagedWrites, AFullDiskKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir Dir;
    const TSmallDisk Disk(Dir.filePath("disk"));
    if (!Disk.Mounted())
        GTEST_SKIP() << "mounting a small disk needs the superuser";
    const QString Name = Dir.filePath("disk/kept.png");
    WriteFileAtomically(Name.toStdU16String(), "the old contents");
    Disk.Fill(8192);
    TStagedWrites Writes;
    try {
        // The 300000 bytes cannot fit in the 8192 left, so the error comes from staging, before a
        // commit could touch the old file.
        Writes.Stage(Name.toStdU16String(), std::string(300000, 'n'));
        FAIL() << "no error";
    } catch (const EWriteError& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  "Unable to write to " + Name.toStdString() + ": No space left on device");
    }
    // A file that failed to stage is not part of the batch, so the commit has nothing to do and
    // reports no failure.
    EXPECT_TRUE(Writes.Commit().empty());
    EXPECT_EQ(Contents(Name), "the old contents");
    EXPECT_EQ(QDir(Dir.filePath("disk")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"filler", "kept.png"}));
}

// Temporaries are named as ours, whatever the file's name, so that a name of
// 255 bytes is written, and those of killed runs are found again and removed.
TEST(StagedWrites, TemporariesAreOursAndStaleOnesAreRemoved) {
    QTemporaryDir Dir;
    // 251 letters and the 4 characters of .png make 255 bytes, the longest name common Linux file
    // systems take. A temporary named by adding to it would be too long.
    const QString Long = Dir.filePath(QString(251, 'n') + ".png");
    {
        TStagedWrites Writes;
        Writes.Stage(Long.toStdU16String(), "long");
        const QStringList Temporaries = Hidden(Dir.path());
        ASSERT_EQ(Temporaries.size(), 1);
        EXPECT_TRUE(
            Temporaries[0].startsWith(QString::fromStdString(StagedTemporaryPrefix(::getpid()))));
        EXPECT_TRUE(Temporaries[0].endsWith(".tmp"));
        EXPECT_TRUE(Writes.Commit().empty());
    }
    EXPECT_EQ(Contents(Long), "long");

    // The number lies far above the process numbers Linux gives out, so its owner counts as no
    // longer running.
    const std::string Gone = StagedTemporaryPrefix(2147483646);
    const time_t Now = std::time(nullptr);
    // The first row meets all the conditions for removal. The later rows each break one, such as
    // age, a living owner, another host, an open file or a foreign name, so a dropped check shows
    // up as a wrongly removed file.
    const struct {
        std::string Name;
        time_t Written;
        bool Removed;
    } Files[] = {{Gone + "aaaaaa.tmp", Now - 60, true},
                 {Gone + "bbbbbb.tmp", Now + 60, false}, // newer than the run
                 {StagedTemporaryPrefix(::getpid()) + "cccccc.tmp", Now - 60, false}, // alive
                 {".tessavane-otherhost-2147483646-dddddd.tmp", Now - 60, false},
                 {Gone + "eeeeee.tmp", Now - 60, false}, // held open
                 {".kept.png.XXXXXX", Now - 60, false}};
    for (const auto& File : Files) {
        const QString Path = Dir.filePath(QString::fromStdString(File.Name));
        WriteFileAtomically(Path.toStdU16String(), "left");
        // Access and modification time are both set, and only after the write, which would
        // otherwise reset them to the present.
        const struct timespec Times[2] = {{File.Written, 0}, {File.Written, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), Times, 0), 0);
    }
    // The file has to stay open until the removal has run, since the open handle is what protects
    // it.
    QFile Held(Dir.filePath(QString::fromStdString(Gone + "eeeeee.tmp")));
    ASSERT_TRUE(Held.open(QIODevice::ReadOnly));
    // Now stands for the start of the run: the file written 60 seconds before it may go and the
    // one written 60 seconds after may not. The result is the number of files removed.
    EXPECT_EQ(RemoveStaleTemporaries(QFile::encodeName(Dir.path()).toStdString(), Now), 1);
    for (const auto& File : Files)
        EXPECT_EQ(QFile::exists(Dir.filePath(QString::fromStdString(File.Name))), !File.Removed)
            << File.Name;
}
