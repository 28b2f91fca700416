/*
 * Drives TPicture with files written to a temporary folder and checks what it loads and what it
 * refuses. The tests build their input with Qt, with zlib or byte by byte, load it by path, and
 * then look either at the resulting graphic or at the text of the EInvalidGraphic raised. The
 * fixture's one TPicture lives through a whole test, so later loads run over the result of earlier
 * ones. The helpers in the middle make compressed, nested and truncated input for the table of
 * refused pictures.
 */
#include "platform/pictures/Picture.h"
#include "platform/Exceptions.h"
#include "platform/pictures/SvgGuard.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <zlib.h>

namespace {

// googletest makes a new fixture for each test, so no file, picture or OnChange handler passes
// from one test to the next.
class PictureFiles : public testing::Test {
protected:
    QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
    UnicodeString U(const QString& Name) const { return Name.toStdU16String(); }

    // The ASSERT leaves only this helper, not the test that calls it. The file is flushed and
    // closed when File goes out of scope, so it is complete before a load follows.
    void Write(const QString& Name, const QByteArray& Bytes) const {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }

    // The message of the error that loading Name raises; empty when it loads.
    std::string LoadError(const QString& Name) {
        // Only EInvalidGraphic becomes text; an exception of another type goes through and fails
        // the test. That makes an unexpected error type visible instead of passing as a message.
        try {
            Picture.LoadFromFile(U(Name));
        } catch (const EInvalidGraphic& E) {
            return E.what();
        }
        return {};
    }

    // The folder and its contents are removed with this object. It is declared before Picture and
    // so outlives it.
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

    // The handler stays set for all the loads below, so the count covers the five files together:
    // one notification for each load, not one for each step within it.
    int Changes = 0;
    Picture.OnChange = [&](TPicture&) { ++Changes; };
    for (const char* Name : {"p.png", "p.bmp", "p.jpg", "p.ico", "p.gif"}) {
        Picture.LoadFromFile(U(Path(Name)));
        ASSERT_NE(Picture.Graphic(), nullptr) << Name;
        EXPECT_EQ(Picture.Width(), 5) << Name;
        EXPECT_EQ(Picture.Height(), 3) << Name;
        // The expected value is true for p.ico alone, so a graphic that calls every file an icon
        // fails on the other four.
        EXPECT_EQ(Picture.Graphic()->IsIcon(), std::string(Name) == "p.ico") << Name;
    }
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
    // The length is given because the bytes end in zeros, at which a plain C string would stop.
    Write(Path("drawing.wmf"), QByteArray("\xd7\xcd\xc6\x9a\x00\x00", 6));
    struct Case {
        QString File;
        const char* Reason;
    };
    // Each message has to hold the full path as well as the reason. The first file is deliberately
    // never written, and the last path is the temporary folder itself.
    const Case Cases[] = {
        {Path("missing.png"), "does not exist"},
        {Path("junk.png"), "not a picture"},
        {Path("drawing.wmf"), "metafiles"},
        {Dir.path(), "it is a folder"},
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
    // The limit belongs to the whole process, so it is put back right after the load and before
    // the checks; otherwise later tests would read their pictures under 1 MB.
    const int Limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1); // megabytes; the picture needs 4
    const std::string Message = LoadError(Path("big.png"));
    QImageReader::setAllocationLimit(Limit);
    EXPECT_NE(Message.find("too large (1024 x 1024 pixels)"), std::string::npos) << Message;
    // Nothing was loaded before, so a refused picture must leave the graphic null rather than a
    // partial one.
    EXPECT_EQ(Picture.Graphic(), nullptr);
}

TEST_F(PictureFiles, AFailedLoadKeepsThePicture) {
    QImage Image(2, 2, QImage::Format_RGB32);
    Image.fill(Qt::green);
    ASSERT_TRUE(Image.save(Path("ok.png")));
    Picture.LoadFromFile(U(Path("ok.png")));
    // The failure itself is checked first; without it the next lines would pass even if the
    // missing file raised nothing.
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
    // The copy must own a graphic of its own: with a shared pointer, changing or freeing one
    // picture would reach the other.
    EXPECT_NE(Copy.Graphic(), Picture.Graphic());
    EXPECT_TRUE(Copy.Graphic()->IsIcon());
    Copy.Assign(nullptr);
    EXPECT_EQ(Copy.Graphic(), nullptr);
}

namespace {

// A single deflate call with Z_FINISH is enough only if the whole result fits, hence a buffer of
// zlib's bound plus 64 bytes for the longer gzip header. Adding 16 to the window bits selects the
// gzip wrapper. total_out is read before deflateEnd releases the stream's state.
QByteArray Gzip(const QByteArray& Data) {
    QByteArray Out(qsizetype(compressBound(uLong(Data.size()))) + 64, '\0');
    z_stream Stream{};
    deflateInit2(&Stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.constData()));
    Stream.avail_in = uInt(Data.size());
    Stream.next_out = reinterpret_cast<Bytef*>(Out.data());
    Stream.avail_out = uInt(Out.size());
    deflate(&Stream, Z_FINISH);
    Out.resize(qsizetype(Stream.total_out));
    deflateEnd(&Stream);
    return Out;
}

// Both namespaces are declared here so that a body may use xlink:href and still be well-formed
// XML. Width and height fix the size at 8 x 8.
QByteArray Svg(const QByteArray& Body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
           "width='8' height='8'>" +
           Body + "</svg>";
}

// A red square of Side pixels in Format ("PNG", "JPEG").
QByteArray Encoded(const char* Format, int Side) {
    QImage Image(Side, Side, QImage::Format_RGB32);
    Image.fill(Qt::red);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name whose suffix could tell the format, so it must be passed.
    Image.save(&Buffer, Format);
    return Bytes;
}

QByteArray PngBytes() {
    return Encoded("PNG", 2);
}

// An <image> of a PNG that says it is 6000 x 6000 pixels (its header alone).
QByteArray BigPngHeader() {
    // The first 33 bytes are the 8 of the signature and the 25 of the IHDR chunk: length 4, type
    // 4, data 13, checksum 4. Width and height open the data at 16 and 20, and 0x1770 is 6000.
    QByteArray Header = PngBytes().left(33);
    for (const int At : {16, 20}) // width, height
        Header.replace(At, 4, QByteArray("\x00\x00\x17\x70", 4));
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and is
    // stored with its high byte first at 29 to 32. Without a new one the changed size would make
    // the header invalid, and a reader could refuse it for that instead.
    const quint32 Crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(Header.constData()) + 12, 17));
    for (int I = 0; I < 4; ++I)
        Header[29 + I] = char(Crc >> (24 - 8 * I));
    return "<image width='8' height='8' xlink:href='data:image/png;base64," + Header.toBase64() +
           "'/>";
}

} // namespace

TEST_F(PictureFiles, HostilePicturesAreRefusedWithTheirReason) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0644), 0);
    // The link points to itself, so resolving it can never end at a file.
    ASSERT_TRUE(QFile::link(Path("loop.png"), Path("loop.png")));
    QByteArray Elements;
    // The bound is inclusive, which gives one element more than the limit even without the
    // enclosing svg.
    for (int I = 0; I <= MaxSvgElements; ++I)
        Elements += "<g/>";
    QImage Small(4, 4, QImage::Format_RGB32);
    Small.fill(Qt::blue);
    // A Qt without a TIFF writer falls back to XPM data under the .tif name; either way the
    // content is of a format to be refused.
    ASSERT_TRUE(Small.save(Path("small.tif"), "TIFF") || Small.save(Path("small.tif"), "XPM"));
    ASSERT_TRUE(Small.save(Path("small.xpm"), "XPM"));
    // Several entries lie just past a limit: bomb.svgz inflates to MaxSvgBytes spaces plus its
    // tags, and scans.jpg repeats its scan 1001 times. In pictures.svg one header claims 6000 x
    // 6000 = 36 million pixels, which is within 64 million, but three claim 108 million; no pixel
    // data is needed for the sum.
    const struct {
        const char* Name;
        QByteArray Bytes; // empty: made above
        const char* Reason;
    } Cases[] = {
        {"self.svg", Svg("<image xlink:href='self.svg' width='8' height='8'/>"), "self-contained"},
        {"fifo.svg", Svg("<image href='fifo' width='8' height='8'/>"), "self-contained"},
        {"other.svg", Svg("<image href='file:///etc/passwd' width='8' height='8'/>"),
         "self-contained"},
        {"css.svg", Svg("<rect width='8' height='8' style='fill:url(other.svg#p)'/>"),
         "self-contained"},
        {"entity.svg", "<!DOCTYPE svg [<!ENTITY a 'aaaaaaaa'>]>" + Svg("<text>&a;</text>"),
         "self-contained"},
        {"bomb.svgz", Gzip(Svg(QByteArray(MaxSvgBytes, ' '))), "inflates to more than 8 MB"},
        {"crowd.svg", Svg(Elements), "more than 20000 elements"},
        {"broken.svg", Svg("<rect"), "not well-formed"},
        {"costly.svg",
         "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='2000'>" +
             QByteArray("<path d='M0 0 L2000 2000 L0 2000 L2000 0Z'/>").repeated(300) + "</svg>",
         "the SVG would take too long to draw"},
        {"slanted.svg",
         "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'><path d='M0 0" +
             QByteArray(" L1000 1000 L0 0").repeated(200) + "'/></svg>",
         "the SVG would take too long to draw"},
        {"overflowing.svg",
         Svg("<path d='M0 0 L8 8 L0 8 L8 0' transform='scale(1e200)'/>"
             "<path d='M0 0 L8 8' transform='scale(1e300) scale(1e300)'/>"),
         "the SVG would take too long to draw"},
        {"dashes.svg",
         Svg("<g stroke-dasharray='0.00001'><path d='M0 0 L8 8 L0 8 L8 0' stroke='black'/></g>"),
         "more than 1048576 dashes"},
        {"pictures.svg", Svg(BigPngHeader().repeated(3)), "more than 64 million pixels"},
        {"nested.svg",
         Svg("<g id='a'><rect width='1' height='1'/></g><g id='b'><use href='#a'/></g>"
             "<use href='#b'/>"),
         "nested references are not read"},
        {"scans.jpg",
         "\xff\xd8" + QByteArray("\xff\xda\x00\x04\x00\x00", 6).repeated(1001) + "\xff\xd9",
         "more than 1000 scans"},
        {"small.tif", {}, "not a picture in a supported format"},
        {"small.xpm", {}, "not a picture in a supported format"},
        {"cut.png", PngBytes().left(40), "the file ends too early"},
        {"cut.gif",
         QByteArray("GIF89a\x05\x00\x03\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00\x2c", 20),
         "cut.gif"},
        {"cut.jpg", Encoded("JPEG", 64).left(300), "cut.jpg"},
        {"loop.png", {}, "Too many levels of symbolic links"},
        {"fifo", {}, "FIFO"},
    };
    for (const auto& Case : Cases) {
        // Entries without bytes must not be written: opening them for writing would truncate
        // small.tif and small.xpm, which were made above.
        if (!Case.Bytes.isEmpty())
            Write(Path(Case.Name), Case.Bytes);
        const std::string Message = LoadError(Path(Case.Name));
        EXPECT_NE(Message.find(Case.Reason), std::string::npos) << Case.Name << ": " << Message;
        // This is Qt's general text for data it cannot decode; a refusal has to give a more exact
        // reason.
        EXPECT_EQ(Message.find("Unable to read image data"), std::string::npos) << Message;
    }
}

TEST_F(PictureFiles, SelfContainedSvgIsRead) {
    // The counterpart of the refused references: a data URI and ids within the same document need
    // no other file, so they are allowed.
    const QByteArray Embedded = "data:image/png;base64," + PngBytes().toBase64();
    Write(Path("inside.svg"),
          Svg("<defs><linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient>"
              "</defs><rect width='8' height='8' fill='url(#g)'/><use xlink:href='#g'/>"
              "<image width='8' height='8' xlink:href='" +
              Embedded + "'/>"));
    Write(Path("packed.svgz"), Gzip(Svg("<rect width='8' height='8' fill='blue'/>")));
    for (const char* Name : {"inside.svg", "packed.svgz"}) {
        EXPECT_EQ(LoadError(Path(Name)), "") << Name;
        EXPECT_EQ(Picture.Width(), 8) << Name;
    }
}
