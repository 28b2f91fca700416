#include "platform/files/StagedWrites.h"
#include "../../SmallDisk.h"
#include "platform/Exceptions.h"
#include "platform/files/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::string Contents(const QString& Name) {
    QFile File(Name);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    return File.readAll().toStdString();
}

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

    EXPECT_TRUE(Writes.Commit().empty());
    EXPECT_EQ(Contents(Old), "new bytes");
    EXPECT_EQ(Contents(New), std::string(100000, 'n'));
    EXPECT_TRUE(Hidden(Dir.path()).isEmpty());
    struct stat Status {};
    ASSERT_EQ(::stat(QFile::encodeName(Old).constData(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 07777, 0640u);
}

TEST(StagedWrites, WhatIsNotCommittedIsRemovedAndTheOldFileKept) {
    QTemporaryDir Dir;
    const QString Old = Dir.filePath("old.png");
    WriteFileAtomically(Old.toStdU16String(), "old bytes");
    {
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
        Writes.Stage(Name.toStdU16String(), std::string(300000, 'n'));
        FAIL() << "no error";
    } catch (const EWriteError& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  "Unable to write to " + Name.toStdString() + ": No space left on device");
    }
    EXPECT_TRUE(Writes.Commit().empty());
    EXPECT_EQ(Contents(Name), "the old contents");
    EXPECT_EQ(QDir(Dir.filePath("disk")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"filler", "kept.png"}));
}
