// TCustomIniFile: reading and writing values by section and key. Strings are
// the storage's business; integers and Booleans follow the profile-string
// rules: decimal, "0x..." (three characters or more) or "$..." hexadecimal,
// anything else the default; Booleans are integers, 0 false.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

// Where a section or a key stands in the text it was read from; Line counts
// from 1.
struct TIniPlace {
    UnicodeString Section;
    UnicodeString Key;
    int32_t Line = 0;
    bool IsKey = false;  // else the section's own line
    UnicodeString Value; // a key's, as ReadString reads it
};

class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;

    virtual UnicodeString ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                                     const UnicodeString& Default) = 0;
    virtual void WriteString(const UnicodeString& Section, const UnicodeString& Ident,
                             const UnicodeString& Value) = 0;
    virtual bool SectionExists(const UnicodeString& Section) = 0;
    // Every section and key read, for checking; none for storage that keeps
    // no text.
    virtual std::vector<TIniPlace> Places() const { return {}; }

    int32_t ReadInteger(const UnicodeString& Section, const UnicodeString& Ident, int32_t Default);
    void WriteInteger(const UnicodeString& Section, const UnicodeString& Ident, int32_t Value);
    bool ReadBool(const UnicodeString& Section, const UnicodeString& Ident, bool Default);
    void WriteBool(const UnicodeString& Section, const UnicodeString& Ident, bool Value);
};

// Whether two section or key names are the same: case does not count.
bool SameText(const UnicodeString& A, const UnicodeString& B);

// An integer by the profile-string rules, or nothing when Text is not one.
std::optional<int32_t> ParseIniInteger(const UnicodeString& Text);

// A settings file held in memory: read whole, changed key by key, written
// whole. Sections and keys are matched without regard to case and the first
// occurrence wins; a value loses the blanks around it and then one pair of
// enclosing quotation marks; lines starting with ";" are comments.
class TIniFile : public TCustomIniFile {
public:
    // A settings file is a few hundred bytes; anything near this is no
    // settings file, and is refused before it is read.
    static constexpr int64_t MaxFileBytes = 1 << 20;

    // Raises EFOpenError when the file cannot be read, is not a regular file
    // (a device, FIFO, folder) or is larger than MaxFileBytes.
    void LoadFromFile(const UnicodeString& FileName);
    void LoadFromText(const UnicodeString& Text);

    // One "[section]" line per section and "key=value" per key, in the order
    // they were first written. A value with blanks at either end, or with a
    // quotation mark at both, is written inside quotation marks so it reads
    // back as it was. Written as UTF-8.
    UnicodeString ToText() const;
    // Writes the whole file at once; raises EWriteError ("Unable to write to
    // <name>: <reason>") and leaves any old file as it was when that fails.
    void SaveToFile(const UnicodeString& FileName) const;

    bool SectionExists(const UnicodeString& Section) override {
        return FindSection(Section) != nullptr;
    }
    UnicodeString ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                             const UnicodeString& Default) override;
    void WriteString(const UnicodeString& Section, const UnicodeString& Ident,
                     const UnicodeString& Value) override;
    std::vector<TIniPlace> Places() const override;

private:
    struct TEntry {
        UnicodeString Key;
        UnicodeString Value; // as stored in the file, before trimming
        int32_t Line = 0;    // 0: written, not read
    };
    struct TSection {
        UnicodeString Name;
        std::vector<TEntry> Entries;
        int32_t Line = 0;
    };
    TSection* FindSection(const UnicodeString& Name);

    std::vector<TSection> FSections;
};
