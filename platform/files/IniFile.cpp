/*
 * Keeps a settings file as an ordered list of sections with their entries. LoadFromFile decodes
 * the bytes and hands them to LoadFromText, which fills FSections; ToText turns the list back into
 * text for SaveToFile. The integer and Boolean methods go through the virtual ReadString and
 * WriteString, so they work for any storage. Values stay in FSections as the file has them, and
 * quotes and outer blanks come off only on reading. Comments and lines that are neither section
 * nor key are not kept, so a saved file lacks them.
 */
#include "platform/files/IniFile.h"

#include "platform/Exceptions.h"
#include "platform/files/SaveFile.h"
#include "platform/files/TextEncoding.h"

#include <QStringView>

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

bool SameText(const UnicodeString& A, const UnicodeString& B) {
    // Qt folds case beyond ASCII, so "É" and "é" match as well.
    return QStringView(A).compare(QStringView(B), Qt::CaseInsensitive) == 0;
}

std::optional<int32_t> ParseIniInteger(const UnicodeString& Text) {
    size_t I = 0;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == u'-' || Text[I] == u'+'))
        Negative = Text[I++] == u'-';

    bool Hex = false;
    // Looks at the very start, so a sign rules this form out: "-0x10" fails at the "x", while
    // "-$10" below gives -16. A bare "0x" is too short and fails as decimal.
    if (Text.size() >= 3 && Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X')) {
        Hex = true;
        I = 2;
        Negative = false;
    } else if (I < Text.size() && Text[I] == u'$') {
        Hex = true;
        ++I;
    }
    // Nothing is left after a sign or "$", or the text was empty.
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
        // Checking at each digit keeps Value far from overflowing 64 bits, however long the text.
        if (Value > Limit)
            return std::nullopt;
    }
    // Negated as unsigned, so that "-2147483648" works: 0x80000000 negates to itself and converts
    // to the lowest int32_t.
    const auto Bits = static_cast<uint32_t>(Negative ? (~Value + 1) : Value);
    return static_cast<int32_t>(Bits);
}

int32_t TCustomIniFile::ReadInteger(const UnicodeString& Section, const UnicodeString& Ident,
                                    int32_t Default) {
    // A missing key reads as empty text, which is no integer, so it ends in Default just as a
    // malformed value does.
    return ParseIniInteger(ReadString(Section, Ident, u"")).value_or(Default);
}

void TCustomIniFile::WriteInteger(const UnicodeString& Section, const UnicodeString& Ident,
                                  int32_t Value) {
    const std::string Digits = std::to_string(Value);
    WriteString(Section, Ident, UnicodeString(Digits.begin(), Digits.end()));
}

bool TCustomIniFile::ReadBool(const UnicodeString& Section, const UnicodeString& Ident,
                              bool Default) {
    // Any integer but 0 is true; a word such as "true" is no integer and gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const UnicodeString& Section, const UnicodeString& Ident,
                               bool Value) {
    WriteString(Section, Ident, Value ? u"1" : u"0");
}

// --- TIniFile ---------------------------------------------------------------

namespace {

bool IsBlank(char16_t C) {
    return C == u' ' || C == u'\t';
}

UnicodeString Trimmed(const UnicodeString& Text) {
    size_t First = 0, Last = Text.size();
    while (First < Last && IsBlank(Text[First]))
        ++First;
    while (Last > First && IsBlank(Text[Last - 1]))
        --Last;
    return Text.substr(First, Last - First);
}

bool Quoted(const UnicodeString& Text) {
    // The length test keeps a lone quotation mark from serving as both ends.
    return Text.size() >= 2 && Text.front() == u'"' && Text.back() == u'"';
}

// A stored value as it is read: trimmed, and its quotes taken off.
UnicodeString ValueRead(const UnicodeString& Stored) {
    // Trimmed before the quotes come off, so blanks inside them survive.
    UnicodeString Value = Trimmed(Stored);
    if (Quoted(Value))
        Value = Value.substr(1, Value.size() - 2);
    return Value;
}

} // namespace

void TIniFile::LoadFromFile(const UnicodeString& FileName) {
    // If reading the file fails, the sections loaded before are still there, as LoadFromText has
    // not yet cleared them.
    LoadFromText(DecodeSettingsText(ReadWholeFile(FileName, MaxFileBytes)));
}

void TIniFile::LoadFromText(const UnicodeString& Text) {
    FSections.clear();
    TSection* Current = nullptr;
    size_t Start = 0;
    int32_t Number = 0;
    // "<=" takes in a last line without a line break. For "[A]\nk=1", 7 units long, the second
    // line sets Start to 8 and the loop ends.
    while (Start <= Text.size()) {
        ++Number;
        size_t End = Text.find(u'\n', Start);
        if (End == UnicodeString::npos)
            End = Text.size();
        UnicodeString Line = Text.substr(Start, End - Start);
        Start = End + 1;
        if (!Line.empty() && Line.back() == u'\r')
            Line.pop_back();
        const UnicodeString Content = Trimmed(Line);
        if (Content.empty() || Content.front() == u';')
            continue;
        if (Content.front() == u'[') {
            // "[Main] x" gives "Main"; without a "]" the rest of the line is the name.
            const size_t Close = Content.find(u']');
            FSections.push_back(
                TSection{Trimmed(Content.substr(
                             1, Close == UnicodeString::npos ? UnicodeString::npos : Close - 1)),
                         {},
                         Number});
            // Taken anew after each push_back, which may move the sections and leave the old
            // pointer dangling.
            Current = &FSections.back();
            continue;
        }
        const size_t Equals = Content.find(u'=');
        // Keys before the first section belong nowhere and are dropped.
        if (Current == nullptr || Equals == UnicodeString::npos)
            continue;
        // Split at the first "=", so "a=b=c" has the value "b=c". The value keeps its leading
        // blanks and its quotes, for writing back unchanged.
        Current->Entries.push_back(
            TEntry{Trimmed(Content.substr(0, Equals)), Content.substr(Equals + 1), Number});
    }
}

// The pointer holds only until a section is added to FSections.
TIniFile::TSection* TIniFile::FindSection(const UnicodeString& Name) {
    for (TSection& Section : FSections)
        if (SameText(Section.Name, Name))
            return &Section;
    return nullptr;
}

UnicodeString TIniFile::ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                                   const UnicodeString& Default) {
    const TSection* Found = FindSection(Section);
    if (Found == nullptr)
        return Default;
    // A key with an empty value counts as found and gives an empty string, not Default.
    for (const TEntry& Entry : Found->Entries)
        if (SameText(Entry.Key, Ident))
            return ValueRead(Entry.Value);
    return Default;
}

void TIniFile::WriteString(const UnicodeString& Section, const UnicodeString& Ident,
                           const UnicodeString& Value) {
    // One line per value: line breaks become blanks.
    UnicodeString Line = Value;
    for (char16_t& C : Line)
        if (C == u'\r' || C == u'\n')
            C = u' ';
    // Reading strips outer blanks and one pair of quotes, so a value that would lose either gets
    // an extra pair. This follows the line break step because a trailing break has become a blank
    // by then.
    if (Quoted(Line) || (!Line.empty() && (IsBlank(Line.front()) || IsBlank(Line.back()))))
        Line = u"\"" + Line + u"\"";

    TSection* Found = FindSection(Section);
    if (Found == nullptr) {
        FSections.push_back(TSection{Section, {}});
        Found = &FSections.back();
    }
    for (TEntry& Entry : Found->Entries)
        if (SameText(Entry.Key, Ident)) {
            // Changes the same first match that ReadString returns; the key keeps its spelling,
            // place and line number.
            Entry.Value = Line;
            return;
        }
    Found->Entries.push_back(TEntry{Ident, Line});
}

std::vector<TIniPlace> TIniFile::Places() const {
    // Repeated sections and keys are listed too, including those that ReadString passes over.
    std::vector<TIniPlace> Found;
    for (const TSection& Section : FSections) {
        Found.push_back(TIniPlace{Section.Name, {}, Section.Line, false, {}});
        for (const TEntry& Entry : Section.Entries)
            Found.push_back(
                TIniPlace{Section.Name, Entry.Key, Entry.Line, true, ValueRead(Entry.Value)});
    }
    return Found;
}

UnicodeString TIniFile::ToText() const {
    UnicodeString Text;
    for (const TSection& Section : FSections) {
        Text += u"[" + Section.Name + u"]\n";
        for (const TEntry& Entry : Section.Entries)
            Text += Entry.Key + u"=" + Entry.Value + u"\n";
    }
    return Text;
}

void TIniFile::SaveToFile(const UnicodeString& FileName) const {
    try {
        WriteFileAtomically(FileName, ToUtf8(ToText()));
    } catch (const EFCreateError& Error) {
        // A refusal to create the file becomes a write error, built from the bare reason.
        throw EWriteError("Unable to write to " + ToUtf8(FileName) + ": " + Error.Reason());
    }
}
