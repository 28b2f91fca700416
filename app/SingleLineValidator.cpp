/*
 * Turns line breaks into blanks as text enters the edit, and moves the cursor along with the text.
 * The answer is Acceptable for any input, so typing is never refused.
 */
#include "app/SingleLineValidator.h"

#include <algorithm>

namespace {

bool IsBreak(QChar C) {
    return C == u'\n' || C == u'\r' || C == QChar(0x2028) || C == QChar(0x2029) ||
           C == QChar(0x0085) || C == u'\v' || C == u'\f';
}

} // namespace

QString TSingleLineValidator::Joined(const QString& Text, int* Cursor) {
    QString Result;
    Result.reserve(Text.size());
    const int At = Cursor != nullptr ? *Cursor : 0;
    int Dropped = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        // In "a\r\nb" the CR is dropped: a cursor at 3, after the pair, moves to 2, while one at 2
        // stays.
        if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') {
            if (I + 1 < At)
                ++Dropped;
            continue; // the LF that follows becomes the blank
        }
        Result += IsBreak(C) ? QChar(u' ') : C;
    }
    if (Cursor != nullptr)
        *Cursor = At - Dropped;
    return Result;
}

QValidator::State TSingleLineValidator::validate(QString& Input, int& Position) const {
    if (std::any_of(Input.cbegin(), Input.cend(), IsBreak))
        Input = Joined(Input, &Position);
    return Acceptable;
}
