/*
 * Names a picture's format from its content alone, never from a file name, and maps it to Qt's
 * handler. Fixed signatures are compared first and the first match wins; the search for an SVG
 * root element, which has no signature, comes last.
 */
#include "platform/pictures/PictureFormat.h"

#include <algorithm>

namespace {

// The length is passed because a signature may hold zero bytes, as the icon ones do, where a
// string length would stop at once.
bool StartsWith(const QByteArray& Bytes, const char* Magic, qsizetype Length) {
    return Bytes.size() >= Length && std::equal(Magic, Magic + Length, Bytes.constData());
}

// An XML text whose first element is <svg>: after a byte order mark, blanks,
// the XML declaration, comments and a document type.
bool LooksLikeSvg(const QByteArray& Bytes) {
    // Only this much is searched: a root element that starts later is not found, and the text is
    // then not taken for SVG.
    const QByteArray Head = Bytes.left(4096);
    qsizetype At = Head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (At < Head.size()) {
        const char C = Head[At];
        if (C == ' ' || C == '\t' || C == '\r' || C == '\n') {
            ++At;
            continue;
        }
        if (C != '<')
            return false;
        if (Head.mid(At, 2) != "<?" && Head.mid(At, 2) != "<!") {
            qsizetype End = At + 1;
            while (End < Head.size() && !QByteArray(" \t\r\n/>").contains(Head[End]))
                ++End;
            // The first element decides: "<svg:svg width=" gives "svg:svg", accepted for its
            // ending, while an HTML page holding an <svg> further down is rejected.
            const QByteArray Name = Head.mid(At + 1, End - At - 1);
            return Name == "svg" || Name.endsWith(":svg");
        }
        // A comment ends at "-->", a document type with an internal subset at "]>".
        const char* Close = Head.mid(At, 4) == "<!--" ? "-->" : ">";
        if (Head.mid(At, 9) == "<!DOCTYPE") {
            // In <!DOCTYPE svg [<!ENTITY a "b">]> the first ">" closes the entity, not the
            // document type. A bracket before that ">" shows there is such a subset.
            const qsizetype Bracket = Head.indexOf('[', At), Angle = Head.indexOf('>', At);
            if (Bracket >= 0 && Bracket < Angle)
                Close = "]>";
        }
        const qsizetype End = Head.indexOf(Close, At);
        if (End < 0)
            return false;
        At = End + qsizetype(qstrlen(Close));
    }
    return false;
}

} // namespace

TPictureFormat PictureFormatOf(const QByteArray& Bytes) {
    if (StartsWith(Bytes, "\x89PNG\r\n\x1a\n", 8))
        return pfPng;
    if (StartsWith(Bytes, "\xFF\xD8\xFF", 3))
        return pfJpeg;
    if (StartsWith(Bytes, "GIF87a", 6) || StartsWith(Bytes, "GIF89a", 6))
        return pfGif;
    if (StartsWith(Bytes, "BM", 2) && Bytes.size() >= 26)
        return pfBmp;
    if (StartsWith(Bytes, "\0\0\1\0", 4) || StartsWith(Bytes, "\0\0\2\0", 4))
        return pfIcon;
    if (StartsWith(Bytes, "RIFF", 4) && Bytes.size() >= 12 && Bytes.mid(8, 4) == "WEBP")
        return pfWebp;
    // This matches any gzip data; whether it holds an SVG shows only after Decode inflates it.
    if (StartsWith(Bytes, "\x1F\x8B", 2))
        return pfSvgz;
    // Recognized only so that Decode can refuse it by name.
    if (StartsWith(Bytes, "\xD7\xCD\xC6\x9A", 4) ||
        (Bytes.size() >= 44 && Bytes.mid(40, 4) == " EMF"))
        return pfMetafile;
    if (LooksLikeSvg(Bytes))
        return pfSvg;
    return pfUnknown;
}

QByteArray QtFormatName(TPictureFormat Format) {
    switch (Format) {
    case pfBmp:
        return "bmp";
    case pfIcon:
        return "ico";
    case pfPng:
        return "png";
    case pfGif:
        return "gif";
    case pfJpeg:
        return "jpeg";
    case pfSvg:
    case pfSvgz:
        return "svg";
    case pfWebp:
        return "webp";
    // Decode refuses both before it asks for a handler, so the empty name does not reach the
    // reader.
    case pfUnknown:
    case pfMetafile:
        break;
    }
    return {};
}
