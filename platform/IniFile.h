// TCustomIniFile: reading and writing values by section and key. Strings are
// the storage's business; integers and Booleans follow the profile-string
// rules: decimal, "0x..." (three characters or more) or "$..." hexadecimal,
// anything else the default; Booleans are integers, 0 false.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>

class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;

    virtual UnicodeString ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                                     const UnicodeString& Default) = 0;
    virtual void WriteString(const UnicodeString& Section, const UnicodeString& Ident,
                             const UnicodeString& Value) = 0;

    int32_t ReadInteger(const UnicodeString& Section, const UnicodeString& Ident, int32_t Default);
    void WriteInteger(const UnicodeString& Section, const UnicodeString& Ident, int32_t Value);
    bool ReadBool(const UnicodeString& Section, const UnicodeString& Ident, bool Default);
    void WriteBool(const UnicodeString& Section, const UnicodeString& Ident, bool Value);
};

// An integer by the profile-string rules, or nothing when Text is not one.
std::optional<int32_t> ParseIniInteger(const UnicodeString& Text);
