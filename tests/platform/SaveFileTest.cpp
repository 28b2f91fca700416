/*
 * Exercises WriteFileAtomically and ReadWholeFile on real files in a temporary folder. A write
 * must replace the whole contents or throw EFCreateError and leave the old file and its folder as
 * they were. A read of a missing file must throw EFOpenError.
 */
#include "platform/SaveFile.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    // The first text is longer than the second, so overwriting in place without truncating would
    // leave a tail and fail the comparison.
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
    EXPECT_EQ(Contents(Locked), "old");

    const QString Folder = Dir.filePath("sealed");
    ASSERT_TRUE(QDir().mkdir(Folder));
    // Without write permission the folder can be listed and entered, but no entry, a temporary
    // file included, can be created in it.
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(WriteFileAtomically((Folder + "/new.txt").toStdU16String(), "x"), EFCreateError);
    EXPECT_FALSE(QFile::exists(Folder + "/new.txt"));
    EXPECT_TRUE(
        QDir(Folder).entryList(QDir::Files | QDir::Hidden).isEmpty()); // nothing left behind
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_THROW(WriteFileAtomically(Dir.filePath("no/such/dir.txt").toStdU16String(), "x"),
                 EFCreateError);
    EXPECT_THROW(ReadWholeFile(Dir.filePath("missing.txt").toStdU16String()), EFOpenError);
}
