/*
 * Decides whether an SVG text is accepted for drawing, and inflates gzip-compressed ones
 * beforehand. SvgProblem walks the XML once, stopping at the first thing that reaches outside the
 * picture or passes a limit, while a TSvgCost gathers elements, style sheets and embedded pictures
 * and gives its verdict last. The checks answer with a reason, an empty string meaning acceptance.
 * SvgCostProblem is a separate test, made once the pixel size is known, with the element count
 * that SvgProblem handed out.
 */
#include "platform/pictures/SvgGuard.h"

#include "platform/pictures/JpegScans.h"
#include "platform/pictures/PictureFormat.h"
#include "platform/pictures/SvgCost.h"

#include <QBuffer>
#include <QImageReader>

#include <QXmlStreamReader>

#include <zlib.h>

QByteArray InflateSvgz(const QByteArray& Compressed, QString& Reason) {
    z_stream Stream{};
    // Adding 16 to the window bits makes zlib take a gzip wrapper only, not a zlib or raw stream.
    if (inflateInit2(&Stream, 16 + MAX_WBITS) != Z_OK) {
        Reason = QStringLiteral("it cannot be inflated");
        return {};
    }
    // Frees zlib's state on every return below. It is declared after the initialisation succeeded,
    // so a failed one is not ended.
    struct TEnd {
        z_stream& Stream;
        ~TEnd() { inflateEnd(&Stream); }
    } End{Stream};
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.constData()));
    Stream.avail_in = uInt(Compressed.size());
    QByteArray Text;
    char Chunk[65536];
    int Result = Z_OK;
    // The whole input is given at once, so a stream cut short ends in a call that makes no
    // progress. That is an error without a message, hence the "truncated" fallback.
    while (Result != Z_STREAM_END) {
        Stream.next_out = reinterpret_cast<Bytef*>(Chunk);
        Stream.avail_out = sizeof Chunk;
        Result = inflate(&Stream, Z_NO_FLUSH);
        if (Result != Z_OK && Result != Z_STREAM_END) {
            Reason = QStringLiteral("the compressed SVG is damaged (%1)")
                         .arg(QString::fromLatin1(Stream.msg ? Stream.msg : "truncated"));
            return {};
        }
        Text.append(Chunk, qsizetype(sizeof Chunk - Stream.avail_out));
        // Tested after each chunk, so at most 64 KB beyond the limit is ever held.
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

// Why the picture a data: URI embeds cannot be drawn: it is not a base64
// PNG, JPEG, GIF or BMP (checked by its decoded bytes), or a JPEG of too many
// scans. Its size goes into Cost.
QString EmbeddedProblem(QStringView Uri, TSvgCost& Cost) {
    const qsizetype Comma = Uri.indexOf(QLatin1Char(','));
    if (!Uri.startsWith(QLatin1String("data:")) || Comma < 0 ||
        !Uri.left(Comma).endsWith(QLatin1String(";base64")))
        return SelfContained;
    const QByteArray Picture = QByteArray::fromBase64(Uri.mid(Comma + 1).toLatin1().trimmed());
    // A picture under 26 bytes is padded with zeros for the format test only; Picture itself stays
    // as decoded.
    const TPictureFormat Format =
        PictureFormatOf(Picture.size() >= 26 ? Picture : Picture + QByteArray(26, '\0'));
    if (Format != pfPng && Format != pfJpeg && Format != pfGif && Format != pfBmp)
        return SelfContained;
    if (Format == pfJpeg && JpegScanCount(Picture) > MaxJpegScans)
        return QStringLiteral("an embedded JPEG has more than %1 scans").arg(MaxJpegScans);
    // A PNG's size is read from its header alone: a picture cut short after
    // it still makes the decoder allocate the whole.
    if (Format == pfPng && Picture.size() >= 24) {
        // Reads four bytes, highest first: 0, 0, 1, 0 gives 256. The top byte is widened before
        // its shift, so a value of 2^31 or more stays positive. Width lies at offset 16 and height
        // at 20, which the size test above covers.
        const auto Big = [&Picture](int At) {
            return qint64(quint8(Picture[At])) << 24 | quint8(Picture[At + 1]) << 16 |
                   quint8(Picture[At + 2]) << 8 | quint8(Picture[At + 3]);
        };
        Cost.Embedded(Big(16), Big(20));
        return {};
    }
    QBuffer Buffer;
    Buffer.setData(Picture);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, QtFormatName(Format));
    Reader.setAutoDetectImageFormat(false);
    if (const QSize Size = Reader.size(); Size.isValid())
        Cost.Embedded(Size.width(), Size.height());
    return {};
}

// A url(...) in a presentation attribute or style may only name the picture's own parts.
bool RefersOutside(QStringView Value) {
    // Skips spaces and quotes after each "url(" and requires a '#' next: url( '#a') passes,
    // url(b.svg#a) does not. A "url(" with nothing after it counts as outside, and the search goes
    // on so that later ones are tested too.
    qsizetype At = 0;
    while ((At = Value.indexOf(QLatin1String("url("), At, Qt::CaseInsensitive)) >= 0) {
        At += 4;
        while (At < Value.size() && (Value[At] == u' ' || Value[At] == u'\'' || Value[At] == u'"'))
            ++At;
        if (At >= Value.size() || Value[At] != u'#')
            return true;
    }
    return false;
}

} // namespace

QString SvgCostProblem(int Elements, int Width, int Height) {
    // Widening the first factor makes the whole product 64-bit. 1000 elements over 1000 x 1000
    // pixels is 10^9, under the limit of 1073741824; 2000 elements are refused.
    if (qint64(Elements) * Width * Height <= MaxSvgWork)
        return {};
    return QStringLiteral("the SVG would take too long to draw (%1 elements over %2 x %3 pixels)")
        .arg(Elements)
        .arg(Width)
        .arg(Height);
}

QString SvgProblem(const QByteArray& Svg, int& Elements) {
    if (Svg.size() > MaxSvgBytes)
        return QStringLiteral("the SVG is larger than %1 MB").arg(MaxSvgBytes >> 20);
    QXmlStreamReader Reader(Svg);
    TSvgCost Cost;
    Elements = 0;
    bool Root = true;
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
        // Predefined entities such as &amp; arrive as plain characters; this token is a reference
        // the reader could not resolve.
        case QXmlStreamReader::EntityReference:
            return SelfContained;
        case QXmlStreamReader::StartElement: {
            if (++Elements > MaxSvgElements)
                return QStringLiteral("the SVG has more than %1 elements").arg(MaxSvgElements);
            // Only the first element has to be the svg one; Root is cleared after it.
            if (Root && Reader.name() != QLatin1String("svg"))
                return QStringLiteral("it is not an SVG picture");
            Root = false;
            const bool Image = Reader.name() == QLatin1String("image");
            bool ImageSource = false;
            const QXmlStreamAttributes Attributes = Reader.attributes();
            for (const QXmlStreamAttribute& Attribute : Attributes) {
                const QStringView Value = Attribute.value();
                // The name is compared without its prefix, so href and xlink:href are both caught.
                // On an image it must hold embedded data, elsewhere a '#' reference.
                if (Attribute.name() == QLatin1String("href")) {
                    ImageSource = Image;
                    if (!Image) {
                        if (!Value.startsWith(u'#'))
                            return SelfContained;
                        continue;
                    }
                    if (const QString Problem = EmbeddedProblem(Value, Cost); !Problem.isEmpty())
                        return Problem;
                } else if (RefersOutside(Value)) {
                    return SelfContained;
                }
            }
            if (Image && !ImageSource)
                return SelfContained;
            // Each Enter needs one Leave, normally made at the end tag.
            Cost.Enter(Reader.name(), Attributes);
            if (Reader.name() == QLatin1String("style")) {
                const QString Text = Reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (RefersOutside(Text) ||
                    Text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
                    return SelfContained;
                Cost.StyleSheet(Text);
                Cost.Leave(); // the style's end tag was read with its text
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            Cost.Leave();
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so malformed or cut-off text has to be told apart here
    // before the cost verdict counts.
    if (Reader.hasError())
        return QStringLiteral("the SVG is not well-formed XML (%1, line %2)")
            .arg(Reader.errorString())
            .arg(Reader.lineNumber());
    return Cost.Problem();
}
