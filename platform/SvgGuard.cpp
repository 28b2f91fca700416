/*
 * Screens SVG data before it is drawn. InflateSvgz unpacks a gzip-compressed picture to plain
 * text, SvgProblem walks the XML once and stops at the first thing it refuses, and SvgCostProblem
 * weighs an element count, such as the one SvgProblem leaves in Elements, against the size in
 * pixels. The two checks answer with an empty string for acceptance and otherwise with a reason to
 * show.
 */
#include "platform/SvgGuard.h"

#include "platform/PictureFormat.h"

#include <QXmlStreamReader>

#include <zlib.h>

QByteArray InflateSvgz(const QByteArray& Compressed, QString& Reason) {
    z_stream Stream{};
    // Adding 16 makes zlib expect a gzip header and trailer rather than its own format.
    if (inflateInit2(&Stream, 16 + MAX_WBITS) != Z_OK) {
        Reason = QStringLiteral("it cannot be inflated");
        return {};
    }
    // Frees zlib's state on every return below.
    struct TEnd {
        z_stream& Stream;
        ~TEnd() { inflateEnd(&Stream); }
    } End{Stream};
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.constData()));
    Stream.avail_in = uInt(Compressed.size());
    QByteArray Text;
    char Chunk[65536];
    int Result = Z_OK;
    while (Result != Z_STREAM_END) {
        Stream.next_out = reinterpret_cast<Bytef*>(Chunk);
        Stream.avail_out = sizeof Chunk;
        Result = inflate(&Stream, Z_NO_FLUSH);
        // Input that ends early leaves inflate without progress; it then returns Z_BUF_ERROR, not
        // Z_OK, which ends the loop. Such an error may carry no message, hence "truncated".
        if (Result != Z_OK && Result != Z_STREAM_END) {
            Reason = QStringLiteral("the compressed SVG is damaged (%1)")
                         .arg(QString::fromLatin1(Stream.msg ? Stream.msg : "truncated"));
            return {};
        }
        Text.append(Chunk, qsizetype(sizeof Chunk - Stream.avail_out));
        // Checked after each chunk, so a small file that inflates enormously holds at most 64 KB
        // more than the limit.
        if (Text.size() > MaxSvgBytes) {
            Reason = QStringLiteral("the compressed SVG inflates to more than %1 MB")
                         .arg(MaxSvgBytes >> 20);
            return {};
        }
    }
    return Text;
}

namespace {

const QString SelfContained = QStringLiteral(
    "only self-contained SVG pictures are read (no links to other files; an <image> must be "
    "an embedded PNG, JPEG, GIF or BMP data: URI)");

// A data: URI of a raster picture, checked by its decoded first bytes.
bool EmbeddedRaster(QStringView Uri) {
    if (!Uri.startsWith(QLatin1String("data:")))
        return false;
    const qsizetype Comma = Uri.indexOf(QLatin1Char(','));
    // The declared media type is not relied on; the decoded bytes decide.
    if (Comma < 0 || !Uri.left(Comma).endsWith(QLatin1String(";base64")))
        return false;
    // 64 base64 characters decode to at most 48 bytes, enough for the format check without
    // decoding the whole picture.
    const QByteArray Head = QByteArray::fromBase64(Uri.mid(Comma + 1, 64).toLatin1().trimmed());
    // A shorter head is padded with zeros, so the check gets at least 26 bytes.
    switch (PictureFormatOf(Head.size() >= 26 ? Head : Head + QByteArray(26, '\0'))) {
    case pfPng:
    case pfJpeg:
    case pfGif:
    case pfBmp:
        return true;
    default:
        return false;
    }
}

// A url(...) in a presentation attribute or style may only name the picture's own parts.
bool RefersOutside(QStringView Value) {
    qsizetype At = 0;
    while ((At = Value.indexOf(QLatin1String("url("), At, Qt::CaseInsensitive)) >= 0) {
        // Stepping past "url(" also lets the next search move on.
        At += 4;
        while (At < Value.size() && (Value[At] == u' ' || Value[At] == u'\'' || Value[At] == u'"'))
            ++At;
        // "url( '#a')" passes and "url(b.svg#a)" does not; a value that ends right after "url("
        // counts as outside.
        if (At >= Value.size() || Value[At] != u'#')
            return true;
    }
    return false;
}

} // namespace

QString SvgCostProblem(int Elements, int Width, int Height) {
    // Widened before multiplying: 20000 elements over 4000 x 4000 pixels is 320,000,000,000, far
    // beyond an int.
    if (qint64(Elements) * Width * Height <= MaxSvgWork)
        return {};
    return QStringLiteral("the SVG would take too long to draw (%1 elements over %2 x %3 pixels)")
        .arg(Elements)
        .arg(Width)
        .arg(Height);
}

// Elements is set only when the text is within the size limit; after a later refusal it holds the
// count so far.
QString SvgProblem(const QByteArray& Svg, int& Elements) {
    if (Svg.size() > MaxSvgBytes)
        return QStringLiteral("the SVG is larger than %1 MB").arg(MaxSvgBytes >> 20);
    QXmlStreamReader Reader(Svg);
    Elements = 0;
    bool Root = true;
    // atEnd() is also true after a parse error, so acceptance has to wait for the hasError() check
    // below.
    while (!Reader.atEnd()) {
        switch (Reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Entities could expand without bound or name other files.
            if (!Reader.entityDeclarations().isEmpty() ||
                Reader.text().contains(QLatin1String("SYSTEM")))
                return SelfContained;
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (Reader.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                return SelfContained;
            break;
        // Predefined entities such as &amp; arrive as ordinary characters, not here.
        case QXmlStreamReader::EntityReference:
            return SelfContained;
        case QXmlStreamReader::StartElement: {
            if (++Elements > MaxSvgElements)
                return QStringLiteral("the SVG has more than %1 elements").arg(MaxSvgElements);
            // name() leaves out the prefix, so <svg:svg> is accepted as the root too.
            if (Root && Reader.name() != QLatin1String("svg"))
                return QStringLiteral("it is not an SVG picture");
            Root = false;
            const bool Image = Reader.name() == QLatin1String("image");
            bool ImageSource = false;
            for (const QXmlStreamAttribute& Attribute : Reader.attributes()) {
                const QStringView Value = Attribute.value();
                // Without its prefix, xlink:href is caught here as well as plain href.
                if (Attribute.name() == QLatin1String("href")) {
                    ImageSource = Image;
                    // An empty href fails both tests and is refused.
                    if (Image ? !EmbeddedRaster(Value) : !Value.startsWith(u'#'))
                        return SelfContained;
                } else if (RefersOutside(Value)) {
                    return SelfContained;
                }
            }
            if (Image && !ImageSource)
                return SelfContained;
            if (Reader.name() == QLatin1String("style")) {
                // Joined into one string, so a url( spread over several text pieces is still
                // found.
                const QString Text = Reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (RefersOutside(Text) ||
                    Text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
                    return SelfContained;
            }
            break;
        }
        default:
            break;
        }
    }
    if (Reader.hasError())
        return QStringLiteral("the SVG is not well-formed XML (%1, line %2)")
            .arg(Reader.errorString())
            .arg(Reader.lineNumber());
    return {};
}
