/*
 * Loads pictures from a temporary folder through TPicture and checks their size, icon flag, change
 * notices and error texts. The fixture gives each test a new folder and an empty picture, so the
 * tests share no state but Qt's process-wide allocation limit. Failures go through LoadError,
 * which turns an EInvalidGraphic into its text for comparison with the expected file name and
 * reason.
 */
#include "platform/Picture.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

class PictureFiles : public testing::Test {
protected:
    QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
    UnicodeString U(const QString& Name) const { return Name.toStdU16String(); }

    // A failed assertion ends just this helper, not the test that called it: the failure is
    // recorded and the test runs on without the file.
    void Write(const QString& Name, const QByteArray& Bytes) const {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }

    // The message of the error that loading Name raises; empty when it loads.
    std::string LoadError(const QString& Name) {
        // Exceptions of other types are not caught here, so they leave the helper and fail the
        // test.
        try {
            Picture.LoadFromFile(U(Name));
        } catch (const EInvalidGraphic& E) {
            return E.what();
        }
        return {};
    }

    QTemporaryDir Dir;
    TPicture Picture;
};

} // namespace

TEST_F(PictureFiles, LoadsRasterFormatsAndTellsIconsApart) {
    QImage Image(5, 3, QImage::Format_ARGB32);
    Image.fill(Qt::red);
    ASSERT_TRUE(Image.save(Path("p.png")));
    ASSERT_TRUE(Image.save(Path("p.bmp")));
    ASSERT_TRUE(Image.save(Path("p.jpg")));
    ASSERT_TRUE(Image.save(Path("p.ico")));
    // Qt reads GIF but cannot write it: a 5 x 3 GIF89a, one colour, by hand.
    Write(Path("p.gif"),
          QByteArray("GIF89a\x05\x00\x03\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                     "\x2c\x00\x00\x00\x00\x05\x00\x03\x00\x00\x02\x03\x84\x8f\x59\x00\x3b",
                     36));

    int Changes = 0;
    Picture.OnChange = [&](TPicture&) { ++Changes; };
    for (const char* Name : {"p.png", "p.bmp", "p.jpg", "p.ico", "p.gif"}) {
        Picture.LoadFromFile(U(Path(Name)));
        ASSERT_NE(Picture.Graphic(), nullptr) << Name;
        EXPECT_EQ(Picture.Width(), 5) << Name;
        EXPECT_EQ(Picture.Height(), 3) << Name;
        EXPECT_EQ(Picture.Graphic()->IsIcon(), std::string(Name) == "p.ico") << Name;
    }
    // One notice for each of the five loads: replacing a graphic already held counts once, not
    // once for clearing it and once for setting the new one.
    EXPECT_EQ(Changes, 5);
}

TEST_F(PictureFiles, LoadsScalableVectorGraphics) {
    Write(Path("p.svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                         "<rect width='40' height='20' fill='blue'/></svg>");
    Picture.LoadFromFile(U(Path("p.svg")));
    EXPECT_EQ(Picture.Width(), 40);
    EXPECT_EQ(Picture.Height(), 20);
}

TEST_F(PictureFiles, UnreadableFilesRaiseNamingFileAndReason) {
    Write(Path("junk.png"), "this is not a picture");
    // The length is passed because the data contains zero bytes, at which a C string would end.
    Write(Path("drawing.wmf"), QByteArray("\xd7\xcd\xc6\x9a\x00\x00", 6));
    struct Case {
        QString File;
        const char* Reason;
    };
    const Case Cases[] = {
        {Path("missing.png"), "does not exist"},
        {Path("junk.png"), "not a picture"},
        {Path("drawing.wmf"), "metafiles"},
        {Dir.path(), "not a file"},
    };
    for (const Case& C : Cases) {
        const std::string Message = LoadError(C.File);
        EXPECT_NE(Message.find(C.File.toStdString()), std::string::npos) << Message;
        EXPECT_NE(Message.find(C.Reason), std::string::npos) << Message;
    }
}

TEST_F(PictureFiles, PicturesPastTheAllocationLimitAreRefused) {
    QImage Image(1024, 1024, QImage::Format_RGB32);
    Image.fill(Qt::white);
    ASSERT_TRUE(Image.save(Path("big.png")));
    // The limit holds for the whole process, so it is saved here and put back before the
    // expectations run, or later tests would load under the small one.
    const int Limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1); // megabytes; the picture needs 4
    const std::string Message = LoadError(Path("big.png"));
    QImageReader::setAllocationLimit(Limit);
    EXPECT_NE(Message.find("too large (1024 x 1024 pixels)"), std::string::npos) << Message;
    // The fixture's picture started empty, so a refused load must leave it without a graphic.
    EXPECT_EQ(Picture.Graphic(), nullptr);
}

TEST_F(PictureFiles, AFailedLoadKeepsThePicture) {
    QImage Image(2, 2, QImage::Format_RGB32);
    Image.fill(Qt::green);
    ASSERT_TRUE(Image.save(Path("ok.png")));
    Picture.LoadFromFile(U(Path("ok.png")));
    EXPECT_FALSE(LoadError(Path("missing.png")).empty());
    ASSERT_NE(Picture.Graphic(), nullptr);
    EXPECT_EQ(Picture.Width(), 2);
}

TEST_F(PictureFiles, AssignCopiesTheGraphicAndNullClears) {
    QImage Image(2, 2, QImage::Format_RGB32);
    Image.fill(Qt::green);
    ASSERT_TRUE(Image.save(Path("ok.ico")));
    Picture.LoadFromFile(U(Path("ok.ico")));
    TPicture Copy;
    Copy.Assign(&Picture);
    ASSERT_NE(Copy.Graphic(), nullptr);
    // Different pointers show that the copy holds a graphic of its own and does not share the
    // source's.
    EXPECT_NE(Copy.Graphic(), Picture.Graphic());
    EXPECT_TRUE(Copy.Graphic()->IsIcon());
    Copy.Assign(nullptr);
    EXPECT_EQ(Copy.Graphic(), nullptr);
}
