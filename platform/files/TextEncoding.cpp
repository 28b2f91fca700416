/*
 * Turns the raw bytes of a settings file into UTF-16 text by trying encodings in order. A UTF-16
 * mark decides at once; otherwise the bytes are read as UTF-8, and if that finds an error the
 * whole text is decoded again as Windows-1252, which accepts any byte.
 */
#include "platform/files/TextEncoding.h"

#include <QStringDecoder>

#include <array>

namespace {

constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

bool StartsWith(std::string_view Bytes, std::string_view Prefix) {
    return Bytes.substr(0, Prefix.size()) == Prefix;
}

} // namespace

UnicodeString DecodeWindows1252(std::string_view Bytes) {
    UnicodeString Text;
    Text.reserve(Bytes.size());
    for (const char Byte : Bytes) {
        // Where char is signed, bytes from 0x80 up are negative, so the cast must precede the
        // range test and the index. 0x93 picks entry 19, U+201C; 0xE9 stays U+00E9.
        const auto Code = static_cast<uint8_t>(Byte);
        Text.push_back(Code >= 0x80 && Code <= 0x9F ? Windows1252High[Code - 0x80]
                                                    : static_cast<char16_t>(Code));
    }
    return Text;
}

UnicodeString DecodeSettingsText(std::string_view Bytes) {
    if (StartsWith(Bytes, "\xFF\xFE") || StartsWith(Bytes, "\xFE\xFF")) {
        QStringDecoder Decoder(StartsWith(Bytes, "\xFF\xFE") ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE);
        const QString Text = Decoder(QByteArrayView(Bytes.data() + 2, qsizetype(Bytes.size() - 2)));
        return Text.toStdU16String();
    }
    if (StartsWith(Bytes, "\xEF\xBB\xBF"))
        Bytes.remove_prefix(3);
    // Stateless makes a sequence cut off at the end count as an error rather than wait for more
    // input.
    QStringDecoder Utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString Text = Utf8(QByteArrayView(Bytes.data(), qsizetype(Bytes.size())));
    if (!Utf8.hasError())
        return Text.toStdU16String();
    return DecodeWindows1252(Bytes);
}
