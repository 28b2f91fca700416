#include "document/Design.h"

#include "document/DesignKeys.h"
#include "document/TextLines.h"
#include "platform/files/IniFile.h"
#include "platform/pictures/PixelBudget.h"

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

// The first key of the table's Section, or none for a section it lacks.
const TDesignKey* FirstKeyOf(const UnicodeString& Section) {
    const size_t Order = SectionOrder(Section);
    return Order < DesignKeys().size() ? &DesignKeys()[Order] : nullptr;
}

// Which scope a section's keys have: a layer's for a section the table lacks.
TKeyScope ScopeOf(const UnicodeString& Section) {
    const TDesignKey* First = FirstKeyOf(Section);
    return First ? First->Scope : ksLayer;
}

// Which layer a reading takes: the design alone (a composition's sections
// kept as they stand), or layer K of a composition.
constexpr int32_t DesignAlone = 0;

// Whether a key is read by a reading of Layer.
bool ReadIn(const TDesignKey& Key, int32_t Layer) {
    return Key.Scope == ksLayer || Layer == 1 || (Layer >= 2 && Key.Scope == ksPlacement);
}

// Reads the file's keys, noting on the way where each stands.
class TReader {
public:
    TReader(TCustomIniFile& Ini, std::vector<TDesignNote>* Notes, int32_t Layer)
        : FIni(Ini), FPlaces(Ini.Places()), FNotes(Notes), FLayer(Layer) {}

    // The file's name of the table's section Section in this layer.
    UnicodeString Named(const UnicodeString& Section) const {
        return LayerSectionName(Section, ScopeOf(Section), FLayer);
    }

    UnicodeString Value(const UnicodeString& Section, const UnicodeString& Key) {
        return FIni.ReadString(Named(Section), Key, Missing);
    }

    void Note(const UnicodeString& Section, const UnicodeString& Key, std::string Text,
              bool Refused = false) {
        if (FNotes)
            FNotes->push_back(TDesignNote{LineOf(Named(Section), Key), std::move(Text), Refused});
    }

    void Read(const TDesignKey& Key, TDesign& Design) {
        const UnicodeString Text = Value(Key.Section, Key.Name);
        if (Text == Missing)
            return;
        TValueReading Reading = ReadKeyValue(Key, Text, Design);
        if (Reading.Kind != TValueReading::vrFine)
            Note(Key.Section, Key.Name,
                 Key.Refused && FLayer != DesignAlone ? Reading.Problem : Reading.Said(),
                 Key.Refused && FLayer != DesignAlone);
    }

    // The lines: Lines of them when it says a count in range, else as many
    // as the file holds (at most MaxTextLines).
    void ReadText(const TDesignKey& Key, TDesign& Design) {
        const TDesign Defaults;
        const UnicodeString Section = Named(Key.Section);
        std::vector<UnicodeString> Lines{FIni.ReadString(Section, Key.Name, Defaults.Text)};
        int32_t Held = 1;
        for (const TIniPlace& Place : FPlaces)
            if (Place.IsKey && SameText(Place.Section, Section))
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
    // ones are kept in Design. Only this layer's sections are looked at; a
    // reading of the design alone keeps a composition's as they stand.
    void CheckPlaces(TDesign& Design) {
        // Names as sets, case folded: a file of many keys costs no more
        // than reading it.
        QSet<QString> Sections, Keys;
        bool Skipping = false, Kept = false;
        UnicodeString Base; // the table's section the place's stands for
        for (const TIniPlace& Place : FPlaces) {
            if (!Place.IsKey) {
                const QString Folded = QString::fromStdU16String(Place.Section).toCaseFolded();
                const TLayerSection Layer = LayerSectionOf(Place.Section);
                const bool OfComposition = Layer.Layer != 1 || (FirstKeyOf(Layer.Section) &&
                                                                ScopeOf(Layer.Section) != ksLayer);
                Kept = FLayer == DesignAlone && OfComposition;
                // Each layer's reading looks at its own sections only.
                const bool Ours = FLayer == DesignAlone || Layer.Layer == std::max(FLayer, 1);
                const bool Again = Sections.contains(Folded);
                Skipping = Again || !Ours;
                Sections.insert(Folded);
                Keys.clear();
                Base = FLayer >= 2 ? Layer.Section : Place.Section;
                if (Kept) {
                    Skipping = Again;
                    continue;
                }
                const std::string Name = ToUtf8(Place.Section);
                if (!Ours)
                    continue;
                if (Again)
                    Add(Place.Line, "[" + Name + "] again: only the first [" + Name + "] is read");
                else if (!KnownHere(Base))
                    Add(Place.Line,
                        "[" + Name + "]: unknown section" + Suggestion(NearSection(Base), true));
                continue;
            }
            if (Skipping)
                continue;
            const QString Folded = QString::fromStdU16String(Place.Key).toCaseFolded();
            const bool Again = Keys.contains(Folded);
            Keys.insert(Folded);
            if (Kept) {
                if (!Again)
                    Design.UnknownKeys.push_back(
                        TUnknownKey{Place.Section, Place.Key, Cleaned(Place.Value)});
                continue;
            }
            const std::string Name = ToUtf8(Place.Key), In = " in [" + ToUtf8(Place.Section) + "]";
            if (Again) {
                Add(Place.Line, Name + ": again" + In + "; the first is read");
                continue;
            }
            const bool KnownSection = KnownHere(Base);
            if (KnownSection && FindDesignKey(Base, Place.Key))
                continue;
            const int32_t Line = LineOfKey(Place.Key);
            if (KnownSection && SameText(Base, u"text") && Line >= 2 &&
                Line <= int32_t(MaxTextLines)) {
                if (Line > FCount)
                    Add(Place.Line,
                        Name + ": beyond Lines=" + std::to_string(FCount) + "; not read");
                continue;
            }
            if (KnownSection) {
                if (const TDesignKey* Elsewhere = FindDesignKeyAnywhere(Place.Key))
                    Add(Place.Line, Name + ": not a key of [" + ToUtf8(Place.Section) +
                                        "]; it belongs in [" + ToUtf8(Named(Elsewhere->Section)) +
                                        "]");
                else if (Line <= int32_t(MaxTextLines))
                    Add(Place.Line, Name + ": unknown key" + In +
                                        Suggestion(NearestKey(Base, Place.Key), false));
            }
            // A known section as this program writes it, so that a save reads back the same.
            const UnicodeString Section =
                KnownSection ? UnicodeString(DesignKeys()[SectionOrder(Base)].Section) : Base;
            Design.UnknownKeys.push_back(TUnknownKey{Section, Place.Key, Cleaned(Place.Value)});
        }
        // In the order a save writes them, so that a save reads back the same:
        // those of known sections with their section, the rest after.
        std::stable_sort(Design.UnknownKeys.begin(), Design.UnknownKeys.end(),
                         [](const TUnknownKey& A, const TUnknownKey& B) {
                             return SectionOrder(A.Section) < SectionOrder(B.Section);
                         });
    }

private:
    // Whether the table's Section is read in this layer.
    bool KnownHere(const UnicodeString& Section) const {
        const TDesignKey* First = FirstKeyOf(Section);
        return First != nullptr && ReadIn(*First, FLayer);
    }
    // The first value of its name, as read, on one line.
    static UnicodeString Cleaned(UnicodeString Value) {
        std::replace_if(
            Value.begin(), Value.end(), [](char16_t C) { return C == u'\r' || C == u'\n'; }, u' ');
        return Value;
    }
    // The known section nearest Section in this layer, by its file's name.
    UnicodeString NearSection(const UnicodeString& Section) const {
        const UnicodeString Near = NearestKey(u"", Section);
        return Near.empty() || !KnownHere(Near) ? UnicodeString() : Named(Near);
    }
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
    int32_t FLayer;
    int32_t FCount = 1;
};

void WriteText(TCustomIniFile& Ini, const UnicodeString& Section, const TDesignKey& Key,
               const TDesign& Design) {
    std::vector<UnicodeString> Lines = SplitLines(Design.Text);
    Lines.resize(std::min(Lines.size(), MaxTextLines));
    Ini.WriteString(Section, Key.Name, Lines[0]);
    Ini.WriteInteger(Section, u"Lines", int32_t(Lines.size()));
    for (size_t Line = 1; Line < Lines.size(); ++Line)
        Ini.WriteString(Section, LineKey(int32_t(Line + 1)), Lines[Line]);
}

TDesign ReadLayer(TCustomIniFile& Ini, std::vector<TDesignNote>* Notes, int32_t Layer) {
    TDesign Design;
    TReader Reader(Ini, Notes, Layer);
    for (const TDesignKey& Key : DesignKeys()) {
        if (!ReadIn(Key, Layer))
            continue;
        if (Key.Type == ktLines)
            Reader.ReadText(Key, Design);
        else if (Key.Type != ktCount)
            Reader.Read(Key, Design);
    }
    Reader.CheckPlaces(Design);
    return Design;
}

// Writes one layer's keys: a picture layer its placement, and of its text's
// keys only those the file set, so that nothing read is lost. A layer above
// the first starts with its placement and its Kind, saying what it is.
void WriteLayer(const TDesign& Design, TCustomIniFile& Ini, bool EveryKey, int32_t Layer) {
    const TDesign Defaults;
    std::vector<const TDesignKey*> Order;
    for (const TDesignKey& Key : DesignKeys())
        if (Layer >= 2 && Key.Scope == ksPlacement)
            Order.push_back(&Key);
    for (const TDesignKey& Key : DesignKeys())
        if (Layer < 2 || Key.Scope != ksPlacement)
            Order.push_back(&Key);
    for (const TDesignKey* Listed : Order) {
        const TDesignKey& Key = *Listed;
        if (!ReadIn(Key, Layer) ||
            (Design.Kind == 1 && Key.Scope == ksLayer && Key.Type != ktCount &&
             KeyValueText(Key, Design) == KeyValueText(Key, Defaults)))
            continue;
        const UnicodeString Section = LayerSectionName(Key.Section, Key.Scope, Layer);
        if (Key.Type == ktLines)
            WriteText(Ini, Section, Key, Design);
        else if (Key.Type != ktCount && ((EveryKey && Key.Scope == ksLayer) || !Key.OnlyWhenSet ||
                                         (Layer >= 2 && Key.Number == &TDesign::Kind) ||
                                         KeyValueText(Key, Design) != KeyValueText(Key, Defaults)))
            Ini.WriteString(Section, Key.Name, KeyValueText(Key, Design));
    }
    for (const TUnknownKey& Unknown : Design.UnknownKeys)
        Ini.WriteString(LayerSectionName(Unknown.Section, ScopeOf(Unknown.Section), Layer),
                        Unknown.Key, Unknown.Value);
}

void SortNotes(std::vector<TDesignNote>* Notes) {
    if (Notes)
        std::stable_sort(
            Notes->begin(), Notes->end(),
            [](const TDesignNote& A, const TDesignNote& B) { return A.Line < B.Line; });
}

} // namespace

TDesign TDesign::Read(TCustomIniFile& Ini, std::vector<TDesignNote>* Notes) {
    TDesign Design = ReadLayer(Ini, Notes, DesignAlone);
    SortNotes(Notes);
    return Design;
}

TDesign TDesign::ReadComposition(TCustomIniFile& Ini, const std::string& Name,
                                 std::vector<TDesignNote>* Notes) {
    std::vector<TDesignNote> Said;
    TDesign Design = ReadLayer(Ini, &Said, 1);
    const auto Refuse = [&Said](int32_t Line, std::string Text) {
        Said.push_back(TDesignNote{Line, std::move(Text), true});
    };
    if (Design.Kind != 0)
        Refuse(0, "layer 1 is the design's own text; Kind=picture is for layers 2 and up");
    for (int32_t Layer = 2; Layer <= Design.LayerCount + 1; ++Layer) {
        TDesign Above = ReadLayer(Ini, &Said, Layer);
        if (Above.Kind == 1 && Above.Picture.empty())
            Refuse(0, "layer " + std::to_string(Layer) + " is a picture without an Image");
        Design.Layers.push_back(std::move(Above));
    }
    // Sections of layers the file does not count are a mistake, not settings kept.
    for (const TIniPlace& Place : Ini.Places()) {
        if (Place.IsKey)
            continue;
        const TLayerSection Layer = LayerSectionOf(Place.Section);
        if (Layer.Layer == 0)
            Refuse(Place.Line, "[" + ToUtf8(Place.Section) +
                                   "]: no layer's section (layers count from 2 above the "
                                   "design's own sections)");
        else if (Layer.Layer > Design.LayerCount + 1)
            Refuse(Place.Line,
                   "[" + ToUtf8(Place.Section) + "]: layer " + std::to_string(Layer.Layer) +
                       " is beyond [layers] Count=" + std::to_string(Design.LayerCount) +
                       " (layers 2 to " + std::to_string(Design.LayerCount + 1) + ")");
    }
    SortNotes(&Said);
    for (const TDesignNote& Note : Said)
        if (Note.Refused)
            throw EInvalidComposition(NamedNote(Name, Note));
    if (int64_t(Design.CanvasWidth) * Design.CanvasHeight > MaxPicturePixels)
        throw EInvalidComposition(Name + ": the canvas " + std::to_string(Design.CanvasWidth) +
                                  "x" + std::to_string(Design.CanvasHeight) +
                                  " is larger than 64 million pixels");
    if (Notes)
        Notes->insert(Notes->end(), Said.begin(), Said.end());
    return Design;
}

bool TDesign::IsPlaced() const {
    return X != Centred || Y != Centred || Anchor != 0 || Hidden || BoxWidth > 0 || BoxHeight > 0;
}

bool TDesign::IsComposition() const {
    return CanvasWidth > 0 || CanvasHeight > 0 || !Layers.empty() || IsPlaced();
}

void TDesign::Write(TCustomIniFile& Ini, bool EveryKey) const {
    WriteLayer(*this, Ini, EveryKey, 1);
    for (size_t Layer = 0; Layer < Layers.size(); ++Layer)
        WriteLayer(Layers[Layer], Ini, EveryKey, int32_t(Layer) + 2);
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

TDesign TDesign::LoadComposition(const UnicodeString& FileName, std::vector<TDesignNote>* Notes) {
    TIniFile Ini;
    Ini.LoadFromFile(FileName);
    if (!HoldsDesign(Ini))
        throw EInvalidDesign(ToUtf8(FileName) + " is not a Tessavane design");
    return ReadComposition(Ini, ToUtf8(FileName), Notes);
}

void TDesign::Save(const UnicodeString& FileName) const {
    TIniFile Ini;
    Write(Ini);
    Ini.SaveToFile(FileName);
}

std::string NamedNote(const std::string& Name, const TDesignNote& Note) {
    std::string Said = Name;
    if (Note.Line > 0) {
        Said += ':';
        Said += std::to_string(Note.Line);
    }
    Said += ": ";
    Said += Note.Text;
    return Said;
}
