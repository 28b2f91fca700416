// The one table of a design file's sections and keys: each key's type, range,
// default and meaning. Reading, writing, checking, the command line's --set
// and --keys, and the reference in the manual and guide all follow it, so
// that they cannot drift apart. A new key is one line of the table.
#pragma once

#include "document/Design.h"

#include <optional>
#include <span>
#include <string>

enum TKeyType {
    ktText,  // any text
    ktLines, // the first line of the text; further lines in Text2 .. Text20
    ktCount, // how many lines [text] holds
    ktBool,  // 1/0, true/false, yes/no, on/off
    ktWhole, // a whole number, limited to Low .. High
    ktColor, // #RRGGBB, #RGB, a colour name or a whole number, blue in the high byte
    ktChoice // an index into Choices (or its name); outside it, Beyond
};

// Where a key belongs in a composition: to every layer's design (prefixed
// [layerK.SECTION] for layer K >= 2), to the layer's placement ([layer1] for
// the first layer, [layerK] for layer K), or to the file alone ([canvas],
// [layers]). Placement and file keys are written only when set.
enum TKeyScope : uint8_t { ksLayer, ksPlacement, ksFile };

struct TDesignKey {
    const char16_t* Section;
    const char16_t* Name;
    TKeyType Type;
    int32_t Low = 0;
    int32_t High = 0;
    // ktChoice: the names of the indexes, comma-separated; Beyond is what an
    // index outside them reads as (-1 for a list with no item chosen), or
    // Low/High limiting it like a number when NoneBeyond is false.
    const char* Choices = nullptr;
    bool NoneBeyond = false;
    UnicodeString TDesign::*String = nullptr;
    int32_t TDesign::*Number = nullptr;
    bool TDesign::*Flag = nullptr;
    const char* Meaning = "";
    // Written only when it differs from its default, and then by its choice's
    // name: files that do not use it stay as older readers know them.
    bool OnlyWhenSet = false;
    TKeyScope Scope = ksLayer;
    // A value a composition cannot be drawn with (not of its type, out of its
    // range) is refused rather than mended.
    bool Refused = false;
    // What the default means when its number says nothing ("the canvas centre").
    const char* DefaultMeaning = nullptr;
};

// Every key in the order a design file is written.
std::span<const TDesignKey> DesignKeys();
// The key of a section by name (case ignored), or none.
const TDesignKey* FindDesignKey(const UnicodeString& Section, const UnicodeString& Name);
// The key of this name in any section (names are unique across sections).
const TDesignKey* FindDesignKeyAnywhere(const UnicodeString& Name);
bool IsDesignSection(const UnicodeString& Section);

// A section of a composition's file as the layer it belongs to and the
// table's section it stands for: [font] is layer 1's font, [layer3] layer
// 3's placement (the table's [layer1]), [layer3.font] layer 3's font.
// Layer is 0 for no layer's ([layer0], [layer1.font], digits beyond 9999).
struct TLayerSection {
    int32_t Layer = 1;
    UnicodeString Section;
};
TLayerSection LayerSectionOf(const UnicodeString& Section);
// The file's name for the table's Section of layer Layer (the inverse).
UnicodeString LayerSectionName(const UnicodeString& Section, TKeyScope Scope, int32_t Layer);
// A key of a layer named without its section, as a data column or --set
// names it: the placement's first (X, Image, Width ...), then the design's.
const TDesignKey* FindLayerKey(const UnicodeString& Name);

// The known name closest to Name (case ignored) when it is near enough to be
// a slip of the keyboard, or empty.
UnicodeString NearestName(const UnicodeString& Name, std::span<const UnicodeString> Known);
// NearestName over the keys of a section, or over the sections when Section is empty.
UnicodeString NearestKey(const UnicodeString& Section, const UnicodeString& Name);

// A colour as people write it: #RRGGBB, #RGB, an SVG colour name ("navy"),
// or a whole number as the file stores it (blue in the high byte; negative:
// a system colour).
std::optional<TColor> ParseColorValue(const UnicodeString& Text);
// A colour as #RRGGBB, or as its number for a system colour.
std::string FormatColor(TColor Color);

// The outcome of reading one value into a design.
struct TValueReading {
    enum TKind { vrFine, vrLimited, vrInvalid } Kind = vrFine;
    std::string Problem; // "Size=900 is out of range (1 to 200)"
    std::string Used;    // "200 used"
    std::string Said() const { return Problem + "; " + Used; }
};

// Reads Text as Key's value into Design: an out-of-range value is limited
// (vrLimited), a value not of the key's type leaves Design's value as it was
// (vrInvalid). Not for ktLines and ktCount, which TDesign reads itself.
TValueReading ReadKeyValue(const TDesignKey& Key, const UnicodeString& Text, TDesign& Design);
// ReadKeyValue for a number or choice into Field.
TValueReading ReadNumberValue(const TDesignKey& Key, const UnicodeString& Text, int32_t& Field);
// Key's value in Design as the file writes it.
UnicodeString KeyValueText(const TDesignKey& Key, const TDesign& Design);
// Key's default and range as the reference shows them.
std::string KeyDefaultText(const TDesignKey& Key);
std::string KeyRangeText(const TDesignKey& Key);
const char* KeyTypeName(TKeyType Type);
