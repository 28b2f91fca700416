/*
 * Holds one table of the settings a design file can store, and turns their values from file text
 * into TDesign fields and back. Each table row names a section, a key, a type, its limits and a
 * pointer to the TDesign member it fills, so the functions below work on any row without knowing
 * the setting. Reading goes from a looked-up row through ReadKeyValue to a parser for the row's
 * type; a bad value yields a TValueReading that says what was wrong and what is used instead.
 * Writing and listing take the same rows through KeyValueText, KeyDefaultText and KeyRangeText.
 * Other helpers translate between the sections of upper layers and the table's own section names,
 * and suggest the nearest known name for a misspelt one. Nothing here keeps state: the table is
 * constant, and the only thing changed is the design passed in.
 */
#include "document/DesignKeys.h"

#include "platform/Types.h"
#include "platform/files/IniFile.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using D = TDesign;

// The builders from here on fill in one row each. Of the three member pointers (String, Number,
// Flag) a row sets the one that fits its type and leaves the others null; ReadKeyValue and
// KeyValueText pick the pointer by Type without testing it, so a row with the wrong pair would go
// through a null member pointer.
constexpr TDesignKey Lines(const char16_t* Section, const char16_t* Name, UnicodeString D::*Field,
                           const char* Meaning) {
    return {Section, Name, ktLines, 0, 0, nullptr, false, Field, nullptr, nullptr, Meaning};
}
// The one type of row without a member pointer: the number of lines follows from the text itself.
// Code that goes by Type must therefore handle ktCount before it touches a field.
constexpr TDesignKey Count(const char16_t* Section, const char16_t* Name, int32_t High,
                           const char* Meaning) {
    return {Section, Name, ktCount, 1, High, nullptr, false, nullptr, nullptr, nullptr, Meaning};
}
constexpr TDesignKey Text(const char16_t* Section, const char16_t* Name, UnicodeString D::*Field,
                          const char* Meaning) {
    return {Section, Name, ktText, 0, 0, nullptr, false, Field, nullptr, nullptr, Meaning};
}
// The limits 0 and 1 are not applied on reading: ParseBoolValue takes any number other than 0 as
// on.
constexpr TDesignKey Bool(const char16_t* Section, const char16_t* Name, bool D::*Field,
                          const char* Meaning) {
    return {Section, Name, ktBool, 0, 1, nullptr, false, nullptr, nullptr, Field, Meaning};
}
constexpr TDesignKey Whole(const char16_t* Section, const char16_t* Name, int32_t D::*Field,
                           int32_t Low, int32_t High, const char* Meaning) {
    return {Section, Name, ktWhole, Low, High, nullptr, false, nullptr, Field, nullptr, Meaning};
}
// A colour shares the Number pointer with the whole numbers, which compiles only while TColor is
// the same type as int32_t. Low and High are 0 because a colour is not limited; they must not be
// used as a range.
constexpr TDesignKey Color(const char16_t* Section, const char16_t* Name, int32_t D::*Field,
                           const char* Meaning) {
    return {Section, Name, ktColor, 0, 0, nullptr, false, nullptr, Field, nullptr, Meaning};
}
// A choice limited to its ends like a number.
constexpr TDesignKey Choice(const char16_t* Section, const char16_t* Name, int32_t D::*Field,
                            const char* Choices, int32_t High, const char* Meaning) {
    // The stored number is the position of the name in Choices, counted from 0, so High has to be
    // the number of names less one. Reordering the names would change what existing files and
    // TDesign's defaults mean; a new name belongs at the end, with High raised.
    return {Section, Name, ktChoice, 0, High, Choices, false, nullptr, Field, nullptr, Meaning};
}
// An item of a list: -1 (and anything outside the list) chooses none.
constexpr TDesignKey Item(const char16_t* Section, const char16_t* Name, int32_t D::*Field,
                          const char* Choices, int32_t High, const char* Meaning) {
    // The true here is NoneBeyond: ReadNumberValue then accepts -1 and turns other values outside
    // the list into -1, where a Choice would be moved to its nearest end.
    return {Section, Name, ktChoice, 0, High, Choices, true, nullptr, Field, nullptr, Meaning};
}

// A choice written by name, and only when it is not the default.
constexpr TDesignKey Option(const char16_t* Section, const char16_t* Name, int32_t D::*Field,
                            const char* Choices, int32_t High, const char* Meaning) {
    // The last true is OnlyWhenSet, which also makes KeyValueText give the name instead of the
    // number: Quality 1 becomes "best", while Align 2, a plain Choice, becomes "2".
    return {Section, Name,    ktChoice, 0,       High,    Choices,
            false,   nullptr, Field,    nullptr, Meaning, true};
}

// A composition's key: written only when set, by its choice's name.
constexpr TDesignKey Placed(TKeyScope Scope, const char16_t* Section, const char16_t* Name,
                            TKeyType Type, int32_t D::*Field, int32_t Low, int32_t High,
                            const char* Choices, bool Refused, const char* Meaning,
                            const char* DefaultMeaning = nullptr) {
    // Refused is only carried in the row. ReadNumberValue limits a refused key's value and reports
    // it like any other's, so whoever reads a composition has to look at the flag to turn the
    // report into a refusal.
    return {Section, Name,    Type,    Low,  High,  Choices, false,         nullptr,
            Field,   nullptr, Meaning, true, Scope, Refused, DefaultMeaning};
}
// The section is given as layer1 for the placement of whatever layer; LayerSectionName and
// LayerSectionOf translate between it and [layer2], [layer3] and so on, so one row serves all
// layers.
constexpr TDesignKey PlacedFlag(const char16_t* Name, bool D::*Field, const char* Meaning) {
    return {u"layer1", Name,    ktBool, 0,       1,    nullptr,    false,
            nullptr,   nullptr, Field,  Meaning, true, ksPlacement};
}
constexpr TDesignKey PlacedText(const char16_t* Name, UnicodeString D::*Field,
                                const char* Meaning) {
    return {u"layer1", Name,    ktText,  0,       0,    nullptr,    false,
            Field,     nullptr, nullptr, Meaning, true, ksPlacement};
}

// In the order the file is written; the sections in the order of their first key.
const TDesignKey Keys[] = {
    Lines(u"text", u"Text", &D::Text,
          "The first line of the text; further lines in Text2 .. Text20."),
    Count(u"text", u"Lines", int32_t(20), "How many lines the text has (Text, Text2, ...)."),
    Choice(u"text", u"Align", &D::Align, "centre,left,right", 2,
           "How the lines align to each other."),
    Whole(u"text", u"LineSpacing", &D::LineSpacing, 50, 300,
          "The distance between baselines, in percent of the font's height."),
    Whole(u"text", u"LetterSpacing", &D::LetterSpacing, -50, 200,
          "Extra space after each character, in hundredths of an em."),
    Whole(u"text", u"Arc", &D::Arc, -360, 360,
          "Bends the lines on an arc of this many degrees: positive bulges up, 0 straight."),
    Text(u"font", u"Font", &D::Font,
         "The font family (fontconfig finds a stand-in for one not installed)."),
    Whole(u"font", u"Size", &D::Size, 1, 200, "The font size in points."),
    Bool(u"font", u"Bold", &D::Bold, "Bold letters."),
    Bool(u"font", u"Italic", &D::Italic, "Italic letters."),
    Bool(u"font", u"Outline", &D::Outline, "Only the letters' outlines are drawn."),
    Bool(u"font", u"StrikeOut", &D::StrikeOut, "A line through the text."),
    Bool(u"font", u"Underline", &D::Underline, "A line under the text."),
    Bool(u"font", u"HorzMirror", &D::HorzMirror, "Mirrored left to right."),
    Bool(u"font", u"VertMirror", &D::VertMirror, "Mirrored top to bottom."),
    Bool(u"texture", u"Texture", &D::Texture, "The letters are filled with the picture Image."),
    Text(u"texture", u"Image", &D::Image,
         "The texture picture's path, relative to the design file."),
    Item(u"texture", u"Style", &D::Style, "normal,tile,stretched,centre", 3,
         "How the picture fills the letters."),
    Color(u"color", u"TextColor", &D::TextColor, "The letters' colour."),
    Color(u"color", u"BackgroundColor", &D::BackgroundColor, "The background's colour."),
    Bool(u"color", u"Transparent", &D::Transparent, "A transparent background instead."),
    Bool(u"gradual", u"Gradual", &D::Gradual,
         "The letters are filled with a gradient from StartColor to EndColor."),
    Color(u"gradual", u"StartColor", &D::StartColor, "The gradient's first colour."),
    Color(u"gradual", u"EndColor", &D::EndColor, "The gradient's last colour."),
    Item(u"gradual", u"Layout", &D::Layout,
         "left-to-right,right-to-left,top-to-bottom,bottom-to-top,centre-to-sides,middle-to-edges",
         5, "The gradient's direction."),
    Bool(u"shadow", u"Shadow", &D::Shadow, "A drop shadow."),
    Color(u"shadow", u"ShadowColor", &D::ShadowColor, "The shadow's colour."),
    Whole(u"shadow", u"ShadowBlur", &D::ShadowBlur, 0, 100, "How soft the shadow is."),
    Whole(u"shadow", u"ShadowAlpha", &D::ShadowAlpha, 0, 100, "The shadow's opacity in percent."),
    Whole(u"shadow", u"OffsetX", &D::OffsetX, -20, 20,
          "The shadow's offset to the right, in pixels."),
    Whole(u"shadow", u"OffsetY", &D::OffsetY, -20, 20, "The shadow's offset down, in pixels."),
    Whole(u"effect", u"Blur", &D::Blur, 0, 100, "Blurs the letters."),
    Whole(u"effect", u"Alpha", &D::Alpha, 0, 100, "The letters' opacity in percent."),
    Whole(u"effect", u"Angle", &D::Angle, -360, 360, "Rotation in degrees, counter-clockwise."),
    Whole(u"effect", u"Noise", &D::Noise, 0, 255, "Colour noise over the letters."),
    Whole(u"effect", u"Spray", &D::Spray, 0, 255, "Scatters the letters' pixels this far."),
    Option(u"effect", u"Quality", &D::Quality, "normal,best", 1,
           "best: the font's full anti-aliasing, solid text exactly its colour; normal: the "
           "quality the window or the renderer chooses."),
    Bool(u"stroke", u"Stroke", &D::Stroke, "A band around the letters' edge."),
    Color(u"stroke", u"StrokeColor", &D::StrokeColor, "The band's colour."),
    Whole(u"stroke", u"StrokeWidth", &D::StrokeWidth, 1, 64, "The band's width in pixels."),
    Choice(u"stroke", u"StrokePosition", &D::StrokePosition, "outside,centre,inside", 2,
           "Where the band lies on the edge."),
    Whole(u"stroke", u"StrokeAlpha", &D::StrokeAlpha, 0, 100, "The band's opacity in percent."),
    Bool(u"glow", u"Glow", &D::Glow, "An outer glow."),
    Color(u"glow", u"GlowColor", &D::GlowColor, "The glow's colour."),
    Whole(u"glow", u"GlowSize", &D::GlowSize, 0, 100, "How far the glow reaches, in pixels."),
    Whole(u"glow", u"GlowSpread", &D::GlowSpread, 0, 100,
          "How much of the size is solid, in percent."),
    Whole(u"glow", u"GlowAlpha", &D::GlowAlpha, 0, 100, "The glow's opacity in percent."),
    Bool(u"innershadow", u"InnerShadow", &D::InnerShadow, "A shadow inside the letters."),
    Color(u"innershadow", u"InnerShadowColor", &D::InnerShadowColor, "The inner shadow's colour."),
    Whole(u"innershadow", u"InnerShadowSize", &D::InnerShadowSize, 0, 100,
          "How soft the inner shadow is, in pixels."),
    Whole(u"innershadow", u"InnerShadowAlpha", &D::InnerShadowAlpha, 0, 100,
          "The inner shadow's opacity in percent."),
    Whole(u"innershadow", u"InnerShadowOffsetX", &D::InnerShadowOffsetX, -100, 100,
          "The inner shadow's offset to the right, in pixels."),
    Whole(u"innershadow", u"InnerShadowOffsetY", &D::InnerShadowOffsetY, -100, 100,
          "The inner shadow's offset down, in pixels."),
    Bool(u"bevel", u"Bevel", &D::Bevel, "Bevel and emboss: light and shade on the letters' edges."),
    Choice(u"bevel", u"BevelStyle", &D::BevelStyle, "inner,emboss,outer,pillow", 3,
           "An inner bevel, an emboss raised out of the background, an outer bevel, or a "
           "pillow emboss sunk into it."),
    Choice(u"bevel", u"BevelTechnique", &D::BevelTechnique, "smooth,chisel", 1,
           "How the bevel's slope is shaped: smooth, or chisel hard."),
    Whole(u"bevel", u"BevelSize", &D::BevelSize, 1, 64, "The bevel's width in pixels."),
    Whole(u"bevel", u"BevelDepth", &D::BevelDepth, 1, 1000, "How steep the bevel is, in percent."),
    Whole(u"bevel", u"BevelAngle", &D::BevelAngle, 0, 360,
          "Where the light comes from, in degrees."),
    Whole(u"bevel", u"BevelAltitude", &D::BevelAltitude, 0, 90,
          "How high the light stands, in degrees."),
    Color(u"bevel", u"HighlightColor", &D::HighlightColor, "The lit edges' colour."),
    Whole(u"bevel", u"HighlightAlpha", &D::HighlightAlpha, 0, 100,
          "The lit edges' opacity in percent."),
    Color(u"bevel", u"ShadeColor", &D::ShadeColor, "The shaded edges' colour."),
    Whole(u"bevel", u"ShadeAlpha", &D::ShadeAlpha, 0, 100, "The shaded edges' opacity in percent."),
    Placed(ksFile, u"canvas", u"Width", ktWhole, &D::CanvasWidth, 0, 16384, nullptr, true,
           "The canvas's width in pixels; 0: the preview's (--size)."),
    Placed(ksFile, u"canvas", u"Height", ktWhole, &D::CanvasHeight, 0, 16384, nullptr, true,
           "The canvas's height in pixels; 0: the preview's (--size)."),
    Placed(ksFile, u"layers", u"Count", ktWhole, &D::LayerCount, 0, TDesign::MaxLayersAbove,
           nullptr, true,
           "How many layers lie above the design's own, each in [layerK] (K from 2) with its "
           "design in [layerK.text], [layerK.font], ..."),
    Placed(ksPlacement, u"layer1", u"Kind", ktChoice, &D::Kind, 0, 1, "text,picture", true,
           "What a layer above the first is: a text (a whole design) or a picture."),
    Placed(ksPlacement, u"layer1", u"X", ktWhole, &D::X, -100000, 100000, nullptr, true,
           "Where the layer's anchor stands across the canvas, in pixels.", "the canvas centre"),
    Placed(ksPlacement, u"layer1", u"Y", ktWhole, &D::Y, -100000, 100000, nullptr, true,
           "Where the layer's anchor stands down the canvas, in pixels.", "the canvas centre"),
    Placed(ksPlacement, u"layer1", u"Anchor", ktChoice, &D::Anchor, 0, 9,
           "centre,top-left,top,top-right,left,right,bottom-left,bottom,bottom-right,arc-centre",
           true,
           "The point of the layer's box (or, for arc-centre, the centre of its arc's circle) "
           "that stands at X, Y."),
    PlacedFlag(u"Hidden", &D::Hidden, "The layer is not drawn."),
    Placed(ksPlacement, u"layer1", u"BoxWidth", ktWhole, &D::BoxWidth, 0, 100000, nullptr, true,
           "The width of the box the layer fits into, in pixels; 0: none."),
    Placed(ksPlacement, u"layer1", u"BoxHeight", ktWhole, &D::BoxHeight, 0, 100000, nullptr, true,
           "The height of the box the layer fits into, in pixels; 0: none."),
    PlacedFlag(u"Shrink", &D::Shrink,
               "The font size goes down in whole points until all the layer draws fits its box; "
               "what does not fit at MinSize is cut at the box and said."),
    Placed(ksPlacement, u"layer1", u"MinSize", ktWhole, &D::MinSize, 1, 200, nullptr, false,
           "The smallest font size Shrink goes to, in points."),
    PlacedText(u"Image", &D::Picture,
               "A picture layer's picture (PNG, JPEG, SVG, WebP, GIF, BMP), relative to the "
               "design file."),
    Placed(ksPlacement, u"layer1", u"Width", ktWhole, &D::PictureWidth, 0, 16384, nullptr, true,
           "A picture layer's width in pixels; 0: the box's, else the picture's own."),
    Placed(ksPlacement, u"layer1", u"Height", ktWhole, &D::PictureHeight, 0, 16384, nullptr, true,
           "A picture layer's height in pixels; 0: the box's, else the picture's own."),
    Placed(ksPlacement, u"layer1", u"Fit", ktChoice, &D::Fit, 0, 2, "contain,cover,stretch", true,
           "How a picture fills its width and height: whole inside them, covering them, or "
           "stretched."),
    Placed(ksPlacement, u"layer1", u"Alpha", ktWhole, &D::PictureAlpha, 0, 100, nullptr, false,
           "A picture layer's opacity in percent."),
    Placed(ksPlacement, u"layer1", u"Shape", ktChoice, &D::Shape, 0, 2, "rect,circle,rounded", true,
           "A picture layer's outline: a rectangle, a circle, or rounded corners."),
    Placed(ksPlacement, u"layer1", u"Radius", ktWhole, &D::Radius, 0, 10000, nullptr, false,
           "The corners' radius of a rounded picture, in pixels."),
};

std::string Utf8(const UnicodeString& Text) {
    return ToUtf8(Text);
}

// The edit distance of two names, a swap of neighbours counting as one slip
// (optimal string alignment).
size_t Distance(const QString& A, const QString& B) {
    // One column more than B has letters, for the empty beginning of B. Three rows are enough: the
    // swap of neighbours looks back two rows, everything else one.
    const size_t Columns = size_t(B.size()) + 1;
    std::vector<size_t> Before(Columns), Previous(Columns), Row(Columns);
    // Row 0: making the first J letters of B out of nothing takes J insertions.
    for (size_t J = 0; J < Columns; ++J)
        Row[J] = J;
    for (qsizetype I = 1; I <= A.size(); ++I) {
        // The rows move up by swapping, without copying: Before gets the row from two steps back,
        // Previous the last one, and Row an old buffer whose contents are all overwritten below.
        // The two swaps must stay in this order, or the last row would end up in Before.
        Before.swap(Previous);
        Previous.swap(Row);
        Row[0] = size_t(I);
        for (qsizetype J = 1; J <= B.size(); ++J) {
            const size_t At = size_t(J);
            // The cheapest of dropping a letter of A, inserting one of B, or replacing one by the
            // other, which costs nothing when they are equal.
            Row[At] = std::min({Previous[At] + 1, Row[At - 1] + 1,
                                Previous[At - 1] + (A[I - 1] == B[J - 1] ? 0 : 1)});
            // "blod" against "bold": at I = 3, J = 3 the letters "lo" and "ol" cross, so the cost
            // is Before[1] + 1 = 0 + 1 = 1, where two replacements would cost 2. Before holds a
            // real row only from I = 2 on, hence the test of I.
            if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
                Row[At] = std::min(Row[At], Before[At - 2] + 1);
        }
    }
    return Row.back();
}

// The position in the list is the number stored for the choice. A row without Choices gives an
// empty list, so callers can search or index by size without testing for null.
QStringList ChoiceNames(const TDesignKey& Key) {
    return Key.Choices ? QString::fromLatin1(Key.Choices).split(u',') : QStringList();
}

// A whole number as people write it: the file's decimal and hexadecimal
// forms, digits beyond the type (limited to it), or a number such as 1e9 or
// 64.0 with nothing after the point.
std::optional<int64_t> ParseWholeValue(const UnicodeString& Text) {
    // The integer form goes first, so that what the settings file itself accepts keeps its
    // meaning; only text it turns down is tried as a floating-point number.
    if (const std::optional<int32_t> Value = ParseIniInteger(Text))
        return *Value;
    const QString Trimmed = QString::fromStdU16String(Text).trimmed();
    bool Valid = false;
    const double Value = Trimmed.toDouble(&Valid);
    // A fraction is turned down, not rounded: 1.5 is no value, 64.0 is 64. Infinity and NaN parse
    // as numbers too and have to be stopped before the conversion below.
    if (!Valid || !std::isfinite(Value) || Value != std::floor(Value))
        return std::nullopt;
    // Half the range of int64_t, because its greatest value as a double rounds up to 2^63, which
    // no longer fits and would make the conversion undefined. The loss is harmless: 1e300 becomes
    // 2^62, still far beyond the limits of any key, so the caller reports it as out of range.
    constexpr double Lowest = double(std::numeric_limits<int64_t>::min() / 2);
    constexpr double Highest = double(std::numeric_limits<int64_t>::max() / 2);
    return int64_t(std::clamp(Value, Lowest, Highest));
}

// Numbers are tried first, so "2", "-1" and "1.0" are on and "0.0" is off; then the words, in any
// case. Anything else, an empty value included, gives no result, and the caller keeps what the
// field held.
std::optional<bool> ParseBoolValue(const UnicodeString& Text) {
    if (const std::optional<int64_t> Number = ParseWholeValue(Text))
        return *Number != 0;
    const QString Word = QString::fromStdU16String(Text).trimmed().toLower();
    for (const char* Yes : {"true", "yes", "on"})
        if (Word == QLatin1String(Yes))
            return true;
    for (const char* No : {"false", "no", "off"})
        if (Word == QLatin1String(No))
            return false;
    return std::nullopt;
}

// A number is returned unchecked, even one no name stands for; ReadNumberValue limits it. A name
// gives its position: "stretched" for Style is 2.
std::optional<int64_t> ParseChoiceValue(const TDesignKey& Key, const UnicodeString& Text) {
    if (const std::optional<int64_t> Number = ParseWholeValue(Text))
        return Number;
    QString Name = QString::fromStdU16String(Text).trimmed().toLower();
    // Replaced anywhere in the word, so that "center", "arc-center" and "center-to-sides" all
    // match the table, which spells its names "centre".
    Name.replace(QLatin1String("center"), QLatin1String("centre"));
    const qsizetype Index = ChoiceNames(Key).indexOf(Name);
    return Index < 0 ? std::nullopt : std::optional<int64_t>(Index);
}

// For messages: Align 2 reads "2 (right)". A number without a name, such as -1 for none, or a key
// without choices gives the bare number.
std::string ValueNamed(const TDesignKey& Key, int32_t Value) {
    const QStringList Names = ChoiceNames(Key);
    if (Value >= 0 && Value < Names.size())
        return std::to_string(Value) + " (" + Names[Value].toStdString() + ")";
    return std::to_string(Value);
}

std::string Assignment(const TDesignKey& Key, const UnicodeString& Text) {
    return Utf8(Key.Name) + "=" + Utf8(Text);
}

} // namespace

// The span looks into a constant array that lives as long as the program, so it and pointers to
// its rows may be kept. Its order is the order of writing.
std::span<const TDesignKey> DesignKeys() {
    return Keys;
}

// Both names must match, since a key name alone is not unique: Image is in [texture] and [layer1],
// Alpha in [effect] and [layer1]. Null when there is no such key.
const TDesignKey* FindDesignKey(const UnicodeString& Section, const UnicodeString& Name) {
    for (const TDesignKey& Key : Keys)
        if (SameText(Key.Name, Name) && SameText(Key.Section, Section))
            return &Key;
    return nullptr;
}

// Only rows of scope ksLayer are considered, so Width or Count of a composition's sections is not
// found here. If several sections had the name, the first in the table would win.
const TDesignKey* FindDesignKeyAnywhere(const UnicodeString& Name) {
    for (const TDesignKey& Key : Keys)
        if (Key.Scope == ksLayer && SameText(Key.Name, Name))
            return &Key;
    return nullptr;
}

// The placement is asked first, which decides the names that occur twice: for a layer, Image means
// the layer's picture and not its texture, and Alpha the picture's opacity and not that of
// [effect]. Size, not a placement key, falls through to [font].
const TDesignKey* FindLayerKey(const UnicodeString& Name) {
    if (const TDesignKey* Placement = FindDesignKey(u"layer1", Name))
        return Placement;
    return FindDesignKeyAnywhere(Name);
}

// Splits a section into its layer and the table's name for it: "font" is {1, "font"}, "layer3" is
// {3, "layer1"}, "layer3.font" is {3, "font"}. Layer 0 marks a name of a layer's form that no
// layer can have, such as "layer0" or "layer1.font". The number is not compared with
// MaxLayersAbove or the file's Count here.
TLayerSection LayerSectionOf(const UnicodeString& Section) {
    const QString Name = QString::fromStdU16String(Section);
    if (!Name.startsWith(QLatin1String("layer"), Qt::CaseInsensitive))
        return {1, Section};
    // The length of "layer". Only ASCII digits count, as isDigit also accepts those of other
    // scripts.
    qsizetype End = 5;
    while (End < Name.size() && Name[End].isDigit() && Name[End].unicode() < 128)
        ++End;
    const QString Digits = Name.mid(5, End - 5);
    // No digits: this is [layers], a section of its own, or some unrelated name that begins alike.
    if (Digits.isEmpty())
        return {1, Section};
    // At most four digits, so toInt cannot overflow. A leading zero is turned down, else [layer02]
    // and [layer2] would be two sections for one layer.
    const int32_t Layer = Digits.size() > 4 || Digits.startsWith(u'0') ? 0 : Digits.toInt();
    if (End == Name.size())
        return {Layer, u"layer1"};
    // "layer2x" is no layer's section; it is handed back whole, as a name of the file itself.
    if (Name[End] != u'.')
        return {1, Section};
    // Layer 1's own settings are the file's sections, never [layer1.font].
    return {Layer >= 2 ? Layer : 0, Name.mid(End + 1).toStdU16String()};
}

// The way back from LayerSectionOf. For layer 3, a placement key of "layer1" gives "layer3" and a
// design key of "font" gives "layer3.font". Layer 1 and the file's own keys keep the table's
// section.
UnicodeString LayerSectionName(const UnicodeString& Section, TKeyScope Scope, int32_t Layer) {
    if (Layer <= 1 || Scope == ksFile)
        return Section;
    const UnicodeString Prefix = u"layer" + FromUtf8(std::to_string(Layer));
    return Scope == ksPlacement ? Prefix : Prefix + u"." + Section;
}

bool IsDesignSection(const UnicodeString& Section) {
    return std::any_of(std::begin(Keys), std::end(Keys),
                       [&](const TDesignKey& Key) { return SameText(Key.Section, Section); });
}

// Gives the known name with the fewest slips, ignoring case, or an empty string when none is near
// enough. Between equally near names the first in Known wins, because only a smaller distance
// replaces the best so far.
UnicodeString NearestName(const UnicodeString& Name, std::span<const UnicodeString> Known) {
    // Best starts one above the slips allowed, since the test below is "less than". "Siez" has 4
    // letters: 4 / 3 = 1 slip, Best = 2, and "Size" at distance 1 is found. From 6 letters on two
    // slips pass; a name under 3 letters is still allowed one.
    const QString Wanted = QString::fromStdU16String(Name).toLower();
    // A slip is a letter or two, at most a third of the name.
    size_t Best = std::max<size_t>(1, std::min<size_t>(2, size_t(Wanted.size()) / 3)) + 1;
    UnicodeString Nearest;
    for (const UnicodeString& Candidate : Known) {
        const size_t Far = Distance(Wanted, QString::fromStdU16String(Candidate).toLower());
        if (Far < Best) {
            Best = Far;
            Nearest = Candidate;
        }
    }
    return Nearest;
}

// With an empty Section the search is among the section names, otherwise among the keys of that
// section. A section the table lacks leaves nothing to compare with, and the result is empty.
UnicodeString NearestKey(const UnicodeString& Section, const UnicodeString& Name) {
    std::vector<UnicodeString> Known;
    for (const TDesignKey& Key : Keys) {
        const UnicodeString Candidate = Section.empty() ? Key.Section : Key.Name;
        // A section comes up once for each of its keys; it is added only the first time, so that
        // no distance is worked out twice.
        if ((Section.empty() || SameText(Key.Section, Section)) &&
            std::find(Known.begin(), Known.end(), Candidate) == Known.end())
            Known.push_back(Candidate);
    }
    return NearestName(Name, Known);
}

// Plain numbers are taken as TColor's own value, with red in the lowest byte: 255 is pure red.
// Text in Qt's forms has red first and is turned round below.
std::optional<TColor> ParseColorValue(const UnicodeString& Text) {
    if (const std::optional<int32_t> Number = ParseIniInteger(Text))
        return *Number;
    const QString Trimmed = QString::fromStdU16String(Text).trimmed();
    const QColor Color = QColor::fromString(Trimmed);
    // "transparent" is a colour of no colour: the design has Transparent.
    if (Trimmed.isEmpty() || !Color.isValid() || Color.alpha() != 255)
        return std::nullopt;
    // "#FF8000" has red 255, green 128 and blue 0: 255 + 128 * 256 = 33023.
    return TColor(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

// The reverse of ParseColorValue: 33023 gives "#FF8000". A negative colour is not made of three
// bytes, so it stays a decimal number, which keeps its value.
std::string FormatColor(TColor Color) {
    if (Color < 0)
        return std::to_string(Color);
    // Exactly "#", six digits and the closing zero; the masks keep each part to two digits.
    char Text[8];
    std::snprintf(Text, sizeof Text, "#%02X%02X%02X", Color & 0xFF, (Color >> 8) & 0xFF,
                  (Color >> 16) & 0xFF);
    return Text;
}

// Field must hold the fallback on entry: when the text is no number or name, it is left alone and
// its value is reported as the one used. Otherwise it is always set, to the value itself or to a
// limited one.
TValueReading ReadNumberValue(const TDesignKey& Key, const UnicodeString& Text, int32_t& Field) {
    const std::optional<int64_t> Value =
        Key.Type == ktChoice ? ParseChoiceValue(Key, Text) : ParseWholeValue(Text);
    if (!Value)
        return TValueReading{
            TValueReading::vrInvalid,
            Assignment(Key, Text) + " is not " +
                (Key.Choices ? "a whole number or one of its names" : "a whole number"),
            ValueNamed(Key, Field) + " used"};
    // -1 is a proper choice for an Item and passes without remark, though it lies below Low.
    if ((*Value >= Key.Low && *Value <= Key.High) || (Key.NoneBeyond && *Value == -1)) {
        Field = int32_t(*Value);
        return {};
    }
    // Size=500 becomes 200, Style=9 becomes -1. The limiting is done in 64 bits and narrowed
    // afterwards; narrowing first could wrap a huge number into the range.
    Field = Key.NoneBeyond ? -1 : int32_t(std::clamp<int64_t>(*Value, Key.Low, Key.High));
    return TValueReading{TValueReading::vrLimited,
                         Assignment(Key, Text) + " is out of range (" + KeyRangeText(Key) + ")",
                         ValueNamed(Key, Field) + " used"};
}

// Design should hold the defaults, or whatever else is to stand when a value is malformed, as a
// failed reading leaves its field untouched. An empty reading is returned when there is nothing to
// remark.
TValueReading ReadKeyValue(const TDesignKey& Key, const UnicodeString& Value, TDesign& Design) {
    // Blanks around a value are the writer's, not the value's, but for text.
    const UnicodeString Text = Key.Type == ktText || Key.Type == ktLines
                                   ? Value
                                   : QString::fromStdU16String(Value).trimmed().toStdU16String();
    // Kept is the text of the value still in the field, so each case below formats it before
    // anything is changed.
    const auto Invalid = [&](const char* What, const std::string& Kept) {
        return TValueReading{TValueReading::vrInvalid, Assignment(Key, Text) + " is not " + What,
                             Kept + " used"};
    };
    switch (Key.Type) {
    case ktText:
    case ktLines:
        // Replaces the whole string with this one value, blanks included. For ktLines that is a
        // single line, so further lines have to be joined on by the caller.
        Design.*Key.String = Text;
        return {};
    case ktBool: {
        const std::optional<bool> Value = ParseBoolValue(Text);
        if (!Value)
            return Invalid("on or off (1/0, true/false, yes/no, on/off)",
                           Design.*Key.Flag ? "1" : "0");
        Design.*Key.Flag = *Value;
        return {};
    }
    case ktColor: {
        const std::optional<TColor> Value = ParseColorValue(Text);
        if (!Value)
            return Invalid("a colour (#RRGGBB, #RGB, a name such as navy, or a number)",
                           FormatColor(Design.*Key.Number));
        Design.*Key.Number = *Value;
        return {};
    }
    // Accepted without a look at the value, as the row has no field to put it in.
    case ktCount:
        return {};
    case ktWhole:
    case ktChoice:
        return ReadNumberValue(Key, Text, Design.*Key.Number);
    }
    return {};
}

// The text for a settings file. Colours come out as decimal numbers, not in the #RRGGBB form of
// FormatColor, and a ktLines value still has its line feeds in it.
UnicodeString KeyValueText(const TDesignKey& Key, const TDesign& Design) {
    switch (Key.Type) {
    case ktText:
    case ktLines:
        return Design.*Key.String;
    case ktBool:
        return Design.*Key.Flag ? u"1" : u"0";
    // A fixed text, since the row points to no field; the true number of lines has to be worked
    // out by the caller from the text.
    case ktCount:
        return u"1";
    case ktChoice:
        // The bounds are tested before indexing: a number without a name, such as -1, falls
        // through to its digits.
        if (const QStringList Names = ChoiceNames(Key);
            Key.OnlyWhenSet && Design.*Key.Number >= 0 && Design.*Key.Number < Names.size())
            return Names[Design.*Key.Number].toStdU16String();
        return FromUtf8(std::to_string(Design.*Key.Number));
    default:
        return FromUtf8(std::to_string(Design.*Key.Number));
    }
}

std::string KeyDefaultText(const TDesignKey& Key) {
    // X and Y need this: their default is Centred, the lowest int32_t, which would be listed as
    // -2147483648 and tell a reader nothing.
    if (Key.DefaultMeaning)
        return Key.DefaultMeaning;
    // The defaults are taken from a fresh TDesign and not repeated in the table, so changing an
    // initializer in the struct changes the listing too.
    const TDesign Defaults;
    switch (Key.Type) {
    case ktText:
    case ktLines:
        return Utf8(Defaults.*Key.String);
    // Both forms are shown: ShadowColor gives "#444444 (4473924)", the second being what
    // KeyValueText writes.
    case ktColor:
        return FormatColor(Defaults.*Key.Number) + " (" + std::to_string(Defaults.*Key.Number) +
               ")";
    case ktChoice:
        return ValueNamed(Key, Defaults.*Key.Number);
    default:
        return Utf8(KeyValueText(Key, Defaults));
    }
}

// Serves the message for a value out of range as well as a listing. Style gives "0 to 3: normal,
// tile, stretched, centre; -1 none"; the text types have no range and give an empty string.
std::string KeyRangeText(const TDesignKey& Key) {
    switch (Key.Type) {
    case ktBool:
        return "0 or 1";
    case ktColor:
        return "#RRGGBB, #RGB, a name, or a number";
    case ktText:
    case ktLines:
        return "";
    case ktChoice: {
        std::string Range = std::to_string(Key.Low) + " to " + std::to_string(Key.High);
        if (Key.Choices)
            Range +=
                ": " +
                QString::fromLatin1(Key.Choices).replace(u',', QLatin1String(", ")).toStdString();
        if (Key.NoneBeyond)
            Range += "; -1 none";
        return Range;
    }
    default:
        return std::to_string(Key.Low) + " to " + std::to_string(Key.High);
    }
}

// Coarser than TKeyType: ktLines is a text like ktText, and ktWhole and ktCount are both a number.
// The result is a string literal, so the caller must not free it.
const char* KeyTypeName(TKeyType Type) {
    switch (Type) {
    case ktText:
    case ktLines:
        return "text";
    case ktBool:
        return "switch";
    case ktColor:
        return "colour";
    case ktChoice:
        return "choice";
    default:
        return "number";
    }
}
