/*
 * Encodes pixels into the bytes of an image file, and saves them. Every ExportImage overload hands
 * an EncodeImage call to WriteEncoded, which finishes encoding before it touches the disk, so a
 * failed encode writes nothing. The TExportPicture overloads pick the opaque or the alpha encoder
 * by HasAlpha. The file-name helpers share ExtensionOf, so they agree on what counts as an
 * extension.
 */
#include "document/ImageExport.h"

#include "platform/Exceptions.h"
#include "platform/files/SaveFile.h"
#include "platform/writers/ImageWriters.h"

#include <QFileInfo>
#include <QString>
#include <QThread>

#include <functional>

UnicodeString ImageExtension(TImageFormat Format) {
    switch (Format) {
    case ifPng:
        return u".png";
    case ifGif:
        return u".gif";
    case ifJpeg:
        return u".jpg";
    case ifBmp:
        return u".bmp";
    case ifWebp:
        return u".webp";
    }
    // Reached only by a value outside the enumeration.
    return u".png";
}

bool KeepsAlpha(TImageFormat Format) {
    return Format == ifPng || Format == ifGif || Format == ifWebp;
}

namespace {

// The extension of the last part of the path, with its dot; empty when none.
QString ExtensionOf(const QString& FileName, qsizetype* Dot = nullptr) {
    // lastIndexOf gives -1 when nothing is found, so a name without a slash still accepts a dot at
    // index 0. For "a.b/pic" the slash is at 3 and the dot at 1, which counts as no extension.
    const qsizetype Slash = FileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype Found = FileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype At = Found > Slash ? Found : -1;
    if (Dot != nullptr)
        *Dot = At;
    return At >= 0 ? FileName.mid(At) : QString();
}

} // namespace

std::optional<TImageFormat> FormatOfFileName(const UnicodeString& FileName) {
    const QString Extension = ExtensionOf(QString::fromStdU16String(FileName)).toLower();
    if (Extension == QLatin1String(".png"))
        return ifPng;
    if (Extension == QLatin1String(".gif"))
        return ifGif;
    if (Extension == QLatin1String(".jpg") || Extension == QLatin1String(".jpeg"))
        return ifJpeg;
    if (Extension == QLatin1String(".bmp"))
        return ifBmp;
    if (Extension == QLatin1String(".webp"))
        return ifWebp;
    return std::nullopt;
}

UnicodeString MatchExtension(const UnicodeString& FileName, TImageFormat Format) {
    const QString Name = QString::fromStdU16String(FileName);
    const QString Wanted = QString::fromStdU16String(ImageExtension(Format));
    qsizetype Dot = -1;
    const QString Extension = ExtensionOf(Name, &Dot);
    // Compared with the one extension ImageExtension gives, so "a.PNG" stays for PNG, while
    // "a.jpeg" becomes "a.jpg" for JPEG although FormatOfFileName reads both as JPEG.
    if (Extension.toLower() == Wanted)
        return FileName;
    return ((Dot >= 0 ? Name.left(Dot) : Name) + Wanted).toStdU16String();
}

std::string EncodeImage(const TBitmap& Pixels, TImageFormat Format,
                        std::optional<TColor> Transparent, const TEncodeOptions& Options) {
    // Transparent reaches only the PNG and GIF encoders, Threads only PNG and WebpQuality only
    // WebP; the other formats ignore them.
    switch (Format) {
    case ifPng:
        return EncodePng(Pixels, Transparent, Options.Threads);
    case ifGif:
        return EncodeGif(Pixels, Transparent);
    case ifJpeg:
        return EncodeJpeg(Pixels);
    case ifBmp:
        return EncodeBmp(Pixels);
    case ifWebp:
        return EncodeWebp(Pixels, Options.WebpQuality);
    }
    return {};
}

namespace {

// A picture saved on its own is encoded on every core.
TEncodeOptions OneFile() {
    TEncodeOptions Options;
    Options.Threads = QThread::idealThreadCount();
    return Options;
}

// Writes what Encode gives; an encoder's failure is one to create the file.
void WriteEncoded(const UnicodeString& FileName, const std::function<std::string()>& Encode) {
    // Declared outside the try so that only encoding errors get the prefix below; what
    // WriteFileAtomically raises passes through unchanged.
    std::string Bytes;
    try {
        Bytes = Encode();
    } catch (const Exception& Error) {
        throw EFCreateError("Cannot create file \"" + ToUtf8(FileName) + "\". " + Error.Message());
    }
    WriteFileAtomically(FileName, Bytes);
}

} // namespace

void ExportImage(const TBitmap& Pixels, const UnicodeString& FileName, TImageFormat Format,
                 std::optional<TColor> Transparent) {
    // Capturing by reference is enough, since WriteEncoded calls the function before it returns.
    WriteEncoded(FileName, [&] { return EncodeImage(Pixels, Format, Transparent, OneFile()); });
}

std::string EncodeImage(const TRgbaImage& Pixels, TImageFormat Format,
                        const TEncodeOptions& Options) {
    switch (Format) {
    case ifPng:
        return EncodePng(Pixels, Options.Threads);
    case ifGif:
        return EncodeGif(Pixels);
    case ifWebp:
        return EncodeWebp(Pixels, Options.WebpQuality);
    // Named rather than left to a default, so both formats visibly end at the throw below.
    case ifJpeg:
    case ifBmp:
        break;
    }
    throw EInvalidGraphicOperation("only PNG, GIF and WebP keep transparency");
}

void ExportImage(const TRgbaImage& Pixels, const UnicodeString& FileName, TImageFormat Format) {
    WriteEncoded(FileName, [&] { return EncodeImage(Pixels, Format, OneFile()); });
}

std::string EncodeImage(const TExportPicture& Picture, TImageFormat Format,
                        const TEncodeOptions& Options) {
    // A picture with HasAlpha set therefore throws for JPEG and BMP; the opaque one is written
    // with no colour marked transparent.
    return Picture.HasAlpha ? EncodeImage(Picture.Rgba, Format, Options)
                            : EncodeImage(Picture.Opaque, Format, std::nullopt, Options);
}

void ExportImage(const TExportPicture& Picture, const UnicodeString& FileName,
                 TImageFormat Format) {
    WriteEncoded(FileName, [&] { return EncodeImage(Picture, Format, OneFile()); });
}
