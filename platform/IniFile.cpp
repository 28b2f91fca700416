/*
 * Turns stored text into integers and Booleans and back. The typed methods all go through
 * ReadString and WriteString, which the storage class supplies, and both typed reads end in
 * ParseIniInteger.
 */
#include "platform/IniFile.h"

#include <string>

namespace {

int HexDigit(char16_t C) {
    if (C >= u'0' && C <= u'9')
        return C - u'0';
    if (C >= u'a' && C <= u'f')
        return C - u'a' + 10;
    if (C >= u'A' && C <= u'F')
        return C - u'A' + 10;
    return -1;
}

} // namespace

std::optional<int32_t> ParseIniInteger(const UnicodeString& Text) {
    size_t I = 0;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == u'-' || Text[I] == u'+'))
        Negative = Text[I++] == u'-';

    bool Hex = false;
    // The 0x prefix counts only at the very start, whereas $ may follow a sign: "-$10" gives -16,
    // but "-0x10" is read as decimal and fails at the x.
    if (Text.size() >= 3 && Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X')) {
        Hex = true;
        I = 2;
        Negative = false;
    } else if (I < Text.size() && Text[I] == u'$') {
        Hex = true;
        ++I;
    }
    if (I >= Text.size())
        return std::nullopt;

    // Hexadecimal takes all 32 bits ($FFFFFFFF is -1); decimal must fit.
    const uint64_t Limit = Hex ? 0xFFFFFFFFull : (Negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t Value = 0;
    for (; I < Text.size(); ++I) {
        const int Digit =
            Hex ? HexDigit(Text[I]) : (Text[I] >= u'0' && Text[I] <= u'9' ? Text[I] - u'0' : -1);
        if (Digit < 0)
            return std::nullopt;
        Value = Value * (Hex ? 16 : 10) + uint64_t(Digit);
        // Checked after each digit, so Value never exceeds 32 bits before the next multiplication
        // and cannot overflow its 64.
        if (Value > Limit)
            return std::nullopt;
    }
    // Negating in unsigned arithmetic also covers the lowest value: "-2147483648" leaves
    // 0x80000000, which converts to that number.
    const auto Bits = static_cast<uint32_t>(Negative ? (~Value + 1) : Value);
    return static_cast<int32_t>(Bits);
}

int32_t TCustomIniFile::ReadInteger(const UnicodeString& Section, const UnicodeString& Ident,
                                    int32_t Default) {
    // Default also replaces text that is present but does not parse.
    return ParseIniInteger(ReadString(Section, Ident, u"")).value_or(Default);
}

void TCustomIniFile::WriteInteger(const UnicodeString& Section, const UnicodeString& Ident,
                                  int32_t Value) {
    const std::string Digits = std::to_string(Value);
    WriteString(Section, Ident, UnicodeString(Digits.begin(), Digits.end()));
}

bool TCustomIniFile::ReadBool(const UnicodeString& Section, const UnicodeString& Ident,
                              bool Default) {
    // Any non-zero number is true, while a word such as "true" does not parse and yields Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const UnicodeString& Section, const UnicodeString& Ident,
                               bool Value) {
    WriteString(Section, Ident, Value ? u"1" : u"0");
}
