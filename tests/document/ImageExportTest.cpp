/*
 * Checks MatchExtension and FormatOfFileName on names alone, then ExportImage on real files in a
 * temporary folder, reading each one back with QImage.
 */
#include "document/ImageExport.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ImageExport, ExtensionsAreMadeToMatchTheFormat) {
    struct Case {
        const char16_t* Name;
        TImageFormat Format;
        const char16_t* Expected;
    };
    // A matching extension is kept, capitals included, but .jpeg becomes .jpg even though it names
    // the same format. Only the last suffix of the file name is replaced (a.b.c gives a.b.gif),
    // and the dot in a folder such as my.dir is not taken for one.
    const Case Cases[] = {
        {u"picture.PNG", ifPng, u"picture.PNG"},
        {u"picture.jpeg", ifJpeg, u"picture.jpg"},
        {u"picture.gif", ifPng, u"picture.png"},
        {u"picture", ifBmp, u"picture.bmp"},
        {u"poster", ifPng, u"poster.png"},
        {u"a.b.c", ifGif, u"a.b.gif"},
        {u"/tmp/my.dir/picture", ifJpeg, u"/tmp/my.dir/picture.jpg"},
        {u"/tmp/my.dir/picture.Bmp", ifBmp, u"/tmp/my.dir/picture.Bmp"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(MatchExtension(C.Name, C.Format), C.Expected) << ToUtf8(C.Name);
    EXPECT_EQ(FormatOfFileName(u"x.JPEG"), ifJpeg);
    EXPECT_EQ(FormatOfFileName(u"x.tif"), std::nullopt);
}

TEST(ImageExport, WritesEachFormatAndReportsWhatCannotBeCreated) {
    QTemporaryDir Dir;
    TBitmap Pixels;
    Pixels.SetSize(30, 20);
    Pixels.Canvas().Brush().SetColor(clRed);
    Pixels.Canvas().FillRect(Rect(0, 0, 30, 20));
    for (TImageFormat Format : {ifPng, ifGif, ifJpeg, ifBmp}) {
        const QString Name =
            Dir.filePath("out") + QString::fromStdU16String(ImageExtension(Format));
        ExportImage(Pixels, Name.toStdU16String(), Format, std::nullopt);
        const QImage Image(Name);
        ASSERT_EQ(Image.size(), QSize(30, 20)) << Name.toStdString();
        // JPEG is lossy, so the colour is tested with a margin.
        EXPECT_GT(qRed(Image.pixel(5, 5)), 240);
        EXPECT_LT(qGreen(Image.pixel(5, 5)), 15);
    }
    const QString Blocked = Dir.filePath("no/such/folder/out.png");
    try {
        ExportImage(Pixels, Blocked.toStdU16String(), ifPng, std::nullopt);
        FAIL() << "no error";
    } catch (const EFCreateError& Error) {
        // rfind from position 0 can match only at the start, so the beginning is checked and the
        // text after it left open.
        EXPECT_EQ(std::string(Error.what())
                      .rfind("Cannot create file \"" + Blocked.toStdString() + "\". ", 0),
                  0u)
            << Error.what();
    }
    EXPECT_FALSE(QFile::exists(Blocked));
}
