/*
 * Copies a text one UTF-16 unit at a time, writing control characters and invisible marks as
 * zero-padded hex escapes: a line feed becomes \x0a.
 */
#include "cli/ShownSafely.h"

namespace {

bool Reorders(char16_t C) {
    return C == 0x061C || C == 0x200E || C == 0x200F || (C >= 0x202A && C <= 0x202E) ||
           (C >= 0x2066 && C <= 0x2069) || C == 0x2028 || C == 0x2029 || C == 0xFEFF;
}

} // namespace

QString ShownSafely(const QString& Text) {
    QString Shown;
    Shown.reserve(Text.size());
    // A backslash in the text passes as it is, so the result cannot be decoded back unambiguously.
    for (const QChar C : Text) {
        const char16_t Code = C.unicode();
        if (Code < 0x20 || Code == 0x7F)
            Shown += QStringLiteral("\\x%1").arg(unsigned(Code), 2, 16, QLatin1Char('0'));
        else if ((Code >= 0x80 && Code < 0xA0) || Reorders(Code))
            Shown += QStringLiteral("\\u%1").arg(unsigned(Code), 4, 16, QLatin1Char('0'));
        else
            Shown += C;
    }
    return Shown;
}
