#include "document/Design.h"

#include "document/DesignKeys.h"
#include "document/TextLines.h"
#include "platform/files/IniFile.h"

#include <QSet>
#include <QStringView>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Values never hold a line break: this stands for a key that is missing.
const UnicodeString Missing = u"\n";

// Text2 .. TextN: the keys of the further lines.
UnicodeString LineKey(int32_t Line) {
    return u"Text" + FromUtf8(std::to_string(Line));
}

// N of a key TextN, N from 2; 0 for any other key.
int32_t LineOfKey(const UnicodeString& Key) {
    if (Key.size() < 5 || !SameText(Key.substr(0, 4), u"Text") || Key[4] == u'0')
        return 0;
    int32_t Line = 0;
    for (size_t I = 4; I < Key.size(); ++I) {
        if (Key[I] < u'0' || Key[I] > u'9' || Line > 100000)
            return 0;
        Line = Line * 10 + (Key[I] - u'0');
    }
    return Line >= 2 ? Line : 0;
}

// Where a section comes in a written file; past the known ones for another.
size_t SectionOrder(const UnicodeString& Section) {
    const auto Keys = DesignKeys();
    const auto Found = std::find_if(Keys.begin(), Keys.end(), [&](const TDesignKey& Key) {
        return SameText(Key.Section, Section);
    });
    return size_t(Found - Keys.begin());
}

// Reads the file's keys, noting on the way where each stands.
class TReader {
public:
    TReader(TCustomIniFile& Ini, std::vector<TDesignNote>* Notes)
        : FIni(Ini), FPlaces(Ini.Places()), FNotes(Notes) {}

    UnicodeString Value(const UnicodeString& Section, const UnicodeString& Key) {
        return FIni.ReadString(Section, Key, Missing);
    }

    void Note(const UnicodeString& Section, const UnicodeString& Key, std::string Text) {
        if (FNotes)
            FNotes->push_back(TDesignNote{LineOf(Section, Key), std::move(Text)});
    }

    void Read(const TDesignKey& Key, TDesign& Design) {
        const UnicodeString Text = Value(Key.Section, Key.Name);
        if (Text == Missing)
            return;
        TValueReading Reading = ReadKeyValue(Key, Text, Design);
        if (Reading.Kind != TValueReading::vrFine)
            Note(Key.Section, Key.Name, Reading.Said());
    }

    // The lines: Lines of them when it says a count in range, else as many
    // as the file holds (at most MaxTextLines).
    void ReadText(const TDesignKey& Key, TDesign& Design) {
        const TDesign Defaults;
        std::vector<UnicodeString> Lines{FIni.ReadString(Key.Section, Key.Name, Defaults.Text)};
        int32_t Held = 1;
        for (const TIniPlace& Place : FPlaces)
            if (Place.IsKey && SameText(Place.Section, Key.Section))
                Held = std::max(Held, LineOfKey(Place.Key));
        const int32_t Most = int32_t(MaxTextLines);
        const UnicodeString Count = Value(Key.Section, u"Lines");
        int32_t Counted = 0;
        const TValueReading Reading =
            Count == Missing
                ? TValueReading{}
                : ReadNumberValue(*FindDesignKey(Key.Section, u"Lines"), Count, Counted);
        FCount =
            Reading.Kind == TValueReading::vrFine && Counted > 0 ? Counted : std::min(Held, Most);
        if (Reading.Kind != TValueReading::vrFine || (Count == Missing && Held > 1))
            Note(Key.Section, u"Lines",
                 (Count == Missing
                      ? std::string("no Lines key")
                      : "Lines=" + ToUtf8(Count) + " is no count of 1 to " + std::to_string(Most)) +
                     "; the " + std::to_string(FCount) + " lines the file holds are read");
        if (Held > Most)
            Note(Key.Section, LineKey(Most + 1),
                 "a design holds at most " + std::to_string(Most) + " lines; Text" +
                     std::to_string(Most + 1) + " and after are not read");
        for (int32_t Line = 2; Line <= FCount; ++Line) {
            const UnicodeString Text = Value(Key.Section, LineKey(Line));
            Lines.push_back(Text == Missing ? UnicodeString() : Text);
        }
        Design.Text = JoinLines(Lines);
    }

    // Unknown sections and keys, misplaced and doubled ones; the unknown
    // ones are kept in Design.
    void CheckPlaces(TDesign& Design) {
        // Names as sets, case folded: a file of many keys costs no more
        // than reading it.
        QSet<QString> Sections, Keys;
        bool Skipping = false;
        for (const TIniPlace& Place : FPlaces) {
            if (!Place.IsKey) {
                const QString Folded = QString::fromStdU16String(Place.Section).toCaseFolded();
                Skipping = Sections.contains(Folded);
                Keys.clear();
                const std::string Name = ToUtf8(Place.Section);
                if (Skipping)
                    Add(Place.Line, "[" + Name + "] again: only the first [" + Name + "] is read");
                else if (!IsDesignSection(Place.Section))
                    Add(Place.Line, "[" + Name + "]: unknown section" +
                                        Suggestion(NearestKey(u"", Place.Section), true));
                Sections.insert(Folded);
                continue;
            }
            if (Skipping)
                continue;
            const QString Folded = QString::fromStdU16String(Place.Key).toCaseFolded();
            const bool Again = Keys.contains(Folded);
            Keys.insert(Folded);
            const std::string Name = ToUtf8(Place.Key), In = " in [" + ToUtf8(Place.Section) + "]";
            if (Again) {
                Add(Place.Line, Name + ": again" + In + "; the first is read");
                continue;
            }
            const bool KnownSection = IsDesignSection(Place.Section);
            if (KnownSection && FindDesignKey(Place.Section, Place.Key))
                continue;
            const int32_t Line = LineOfKey(Place.Key);
            if (KnownSection && SameText(Place.Section, u"text") && Line >= 2 &&
                Line <= int32_t(MaxTextLines)) {
                if (Line > FCount)
                    Add(Place.Line,
                        Name + ": beyond Lines=" + std::to_string(FCount) + "; not read");
                continue;
            }
            if (KnownSection) {
                if (const TDesignKey* Elsewhere = FindDesignKeyAnywhere(Place.Key))
                    Add(Place.Line, Name + ": not a key of [" + ToUtf8(Place.Section) +
                                        "]; it belongs in [" + ToUtf8(Elsewhere->Section) + "]");
                else if (Line <= int32_t(MaxTextLines))
                    Add(Place.Line, Name + ": unknown key" + In +
                                        Suggestion(NearestKey(Place.Section, Place.Key), false));
            }
            UnicodeString Value = Place.Value; // the first of its name, as read
            std::replace_if(
                Value.begin(), Value.end(), [](char16_t C) { return C == u'\r' || C == u'\n'; },
                u' ');
            // A known section as this program writes it, so that a save reads back the same.
            const UnicodeString Section =
                KnownSection ? UnicodeString(DesignKeys()[SectionOrder(Place.Section)].Section)
                             : Place.Section;
            Design.UnknownKeys.push_back(TUnknownKey{Section, Place.Key, Value});
        }
        // In the order a save writes them, so that a save reads back the same:
        // those of known sections with their section, the rest after.
        std::stable_sort(Design.UnknownKeys.begin(), Design.UnknownKeys.end(),
                         [](const TUnknownKey& A, const TUnknownKey& B) {
                             return SectionOrder(A.Section) < SectionOrder(B.Section);
                         });
    }

private:
    static std::string Suggestion(const UnicodeString& Near, bool Section) {
        if (Near.empty())
            return "";
        return "; did you mean " + std::string(Section ? "[" : "") + ToUtf8(Near) +
               (Section ? "]" : "") + "?";
    }
    void Add(int32_t Line, std::string Text) {
        if (FNotes)
            FNotes->push_back(TDesignNote{Line, std::move(Text)});
    }
    int32_t LineOf(const UnicodeString& Section, const UnicodeString& Key) const {
        const TIniPlace* In = nullptr;
        for (const TIniPlace& Place : FPlaces) {
            if (!Place.IsKey && In == nullptr && SameText(Place.Section, Section))
                In = &Place;
            else if (!Place.IsKey && In != nullptr)
                return 0;
            else if (In != nullptr && SameText(Place.Key, Key))
                return Place.Line;
        }
        return 0;
    }

    TCustomIniFile& FIni;
    std::vector<TIniPlace> FPlaces;
    std::vector<TDesignNote>* FNotes;
    int32_t FCount = 1;
};

void WriteText(TCustomIniFile& Ini, const TDesignKey& Key, const TDesign& Design) {
    std::vector<UnicodeString> Lines = SplitLines(Design.Text);
    Lines.resize(std::min(Lines.size(), MaxTextLines));
    Ini.WriteString(Key.Section, Key.Name, Lines[0]);
    Ini.WriteInteger(Key.Section, u"Lines", int32_t(Lines.size()));
    for (size_t Line = 1; Line < Lines.size(); ++Line)
        Ini.WriteString(Key.Section, LineKey(int32_t(Line + 1)), Lines[Line]);
}

} // namespace

TDesign TDesign::Read(TCustomIniFile& Ini, std::vector<TDesignNote>* Notes) {
    TDesign Design;
    TReader Reader(Ini, Notes);
    for (const TDesignKey& Key : DesignKeys()) {
        if (Key.Type == ktLines)
            Reader.ReadText(Key, Design);
        else if (Key.Type != ktCount)
            Reader.Read(Key, Design);
    }
    Reader.CheckPlaces(Design);
    if (Notes)
        std::stable_sort(
            Notes->begin(), Notes->end(),
            [](const TDesignNote& A, const TDesignNote& B) { return A.Line < B.Line; });
    return Design;
}

void TDesign::Write(TCustomIniFile& Ini, bool EveryKey) const {
    for (const TDesignKey& Key : DesignKeys()) {
        if (Key.Type == ktLines)
            WriteText(Ini, Key, *this);
        else if (Key.Type != ktCount && (EveryKey || !Key.OnlyWhenSet ||
                                         KeyValueText(Key, *this) != KeyValueText(Key, TDesign{})))
            Ini.WriteString(Key.Section, Key.Name, KeyValueText(Key, *this));
    }
    for (const TUnknownKey& Unknown : UnknownKeys)
        Ini.WriteString(Unknown.Section, Unknown.Key, Unknown.Value);
}

bool TDesign::HoldsDesign(TCustomIniFile& Ini) {
    for (const TDesignKey& Key : DesignKeys())
        if (Ini.SectionExists(Key.Section))
            return true;
    return false;
}

TDesign TDesign::Load(const UnicodeString& FileName, std::vector<TDesignNote>* Notes) {
    TIniFile Ini;
    Ini.LoadFromFile(FileName);
    if (!HoldsDesign(Ini))
        throw EInvalidDesign(ToUtf8(FileName) + " is not a Tessavane design");
    return Read(Ini, Notes);
}

void TDesign::Save(const UnicodeString& FileName) const {
    TIniFile Ini;
    Write(Ini);
    Ini.SaveToFile(FileName);
}
