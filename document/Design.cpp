#include "document/Design.h"

#include "document/TextLines.h"
#include "platform/files/IniFile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

int32_t Limited(int32_t Value, int32_t Low, int32_t High) {
    return std::clamp(Value, Low, High);
}

int32_t ListIndex(int32_t Value, int32_t Count) {
    return Value >= 0 && Value < Count ? Value : -1;
}

const char16_t* const Sections[] = {u"text",    u"font",        u"texture", u"color",
                                    u"gradual", u"shadow",      u"effect",  u"stroke",
                                    u"glow",    u"innershadow", u"bevel"};

// A style's keys: a switch, colours and numbers within their ranges.
struct TStyleReader {
    TCustomIniFile& Ini;
    const char16_t* Section;
    bool Bool(const char16_t* Key, bool Default) const {
        return Ini.ReadBool(Section, Key, Default);
    }
    TColor Color(const char16_t* Key, TColor Default) const {
        return Ini.ReadInteger(Section, Key, Default);
    }
    int32_t Int(const char16_t* Key, int32_t Default, int32_t Low, int32_t High) const {
        return Limited(Ini.ReadInteger(Section, Key, Default), Low, High);
    }
};

void ReadStyles(TCustomIniFile& Ini, const TDesign& Defaults, TDesign& Design) {
    const TStyleReader Stroke{Ini, u"stroke"};
    Design.Stroke = Stroke.Bool(u"Stroke", false);
    Design.StrokeColor = Stroke.Color(u"StrokeColor", Defaults.StrokeColor);
    Design.StrokeWidth = Stroke.Int(u"StrokeWidth", Defaults.StrokeWidth, 1, 64);
    Design.StrokePosition = Stroke.Int(u"StrokePosition", Defaults.StrokePosition, 0, 2);
    Design.StrokeAlpha = Stroke.Int(u"StrokeAlpha", Defaults.StrokeAlpha, 0, 100);
    const TStyleReader Glow{Ini, u"glow"};
    Design.Glow = Glow.Bool(u"Glow", false);
    Design.GlowColor = Glow.Color(u"GlowColor", Defaults.GlowColor);
    Design.GlowSize = Glow.Int(u"GlowSize", Defaults.GlowSize, 0, 100);
    Design.GlowSpread = Glow.Int(u"GlowSpread", Defaults.GlowSpread, 0, 100);
    Design.GlowAlpha = Glow.Int(u"GlowAlpha", Defaults.GlowAlpha, 0, 100);
    const TStyleReader Inner{Ini, u"innershadow"};
    Design.InnerShadow = Inner.Bool(u"InnerShadow", false);
    Design.InnerShadowColor = Inner.Color(u"InnerShadowColor", Defaults.InnerShadowColor);
    Design.InnerShadowSize = Inner.Int(u"InnerShadowSize", Defaults.InnerShadowSize, 0, 100);
    Design.InnerShadowAlpha = Inner.Int(u"InnerShadowAlpha", Defaults.InnerShadowAlpha, 0, 100);
    Design.InnerShadowOffsetX =
        Inner.Int(u"InnerShadowOffsetX", Defaults.InnerShadowOffsetX, -100, 100);
    Design.InnerShadowOffsetY =
        Inner.Int(u"InnerShadowOffsetY", Defaults.InnerShadowOffsetY, -100, 100);
    const TStyleReader Bevel{Ini, u"bevel"};
    Design.Bevel = Bevel.Bool(u"Bevel", false);
    Design.BevelStyle = Bevel.Int(u"BevelStyle", Defaults.BevelStyle, 0, 3);
    Design.BevelTechnique = Bevel.Int(u"BevelTechnique", Defaults.BevelTechnique, 0, 1);
    Design.BevelSize = Bevel.Int(u"BevelSize", Defaults.BevelSize, 1, 64);
    Design.BevelDepth = Bevel.Int(u"BevelDepth", Defaults.BevelDepth, 1, 1000);
    Design.BevelAngle = Bevel.Int(u"BevelAngle", Defaults.BevelAngle, 0, 360);
    Design.BevelAltitude = Bevel.Int(u"BevelAltitude", Defaults.BevelAltitude, 0, 90);
    Design.HighlightColor = Bevel.Color(u"HighlightColor", Defaults.HighlightColor);
    Design.HighlightAlpha = Bevel.Int(u"HighlightAlpha", Defaults.HighlightAlpha, 0, 100);
    Design.ShadeColor = Bevel.Color(u"ShadeColor", Defaults.ShadeColor);
    Design.ShadeAlpha = Bevel.Int(u"ShadeAlpha", Defaults.ShadeAlpha, 0, 100);
}

void WriteStyles(TCustomIniFile& Ini, const TDesign& Design) {
    Ini.WriteBool(u"stroke", u"Stroke", Design.Stroke);
    Ini.WriteInteger(u"stroke", u"StrokeColor", Design.StrokeColor);
    Ini.WriteInteger(u"stroke", u"StrokeWidth", Design.StrokeWidth);
    Ini.WriteInteger(u"stroke", u"StrokePosition", Design.StrokePosition);
    Ini.WriteInteger(u"stroke", u"StrokeAlpha", Design.StrokeAlpha);
    Ini.WriteBool(u"glow", u"Glow", Design.Glow);
    Ini.WriteInteger(u"glow", u"GlowColor", Design.GlowColor);
    Ini.WriteInteger(u"glow", u"GlowSize", Design.GlowSize);
    Ini.WriteInteger(u"glow", u"GlowSpread", Design.GlowSpread);
    Ini.WriteInteger(u"glow", u"GlowAlpha", Design.GlowAlpha);
    Ini.WriteBool(u"innershadow", u"InnerShadow", Design.InnerShadow);
    Ini.WriteInteger(u"innershadow", u"InnerShadowColor", Design.InnerShadowColor);
    Ini.WriteInteger(u"innershadow", u"InnerShadowSize", Design.InnerShadowSize);
    Ini.WriteInteger(u"innershadow", u"InnerShadowAlpha", Design.InnerShadowAlpha);
    Ini.WriteInteger(u"innershadow", u"InnerShadowOffsetX", Design.InnerShadowOffsetX);
    Ini.WriteInteger(u"innershadow", u"InnerShadowOffsetY", Design.InnerShadowOffsetY);
    Ini.WriteBool(u"bevel", u"Bevel", Design.Bevel);
    Ini.WriteInteger(u"bevel", u"BevelStyle", Design.BevelStyle);
    Ini.WriteInteger(u"bevel", u"BevelTechnique", Design.BevelTechnique);
    Ini.WriteInteger(u"bevel", u"BevelSize", Design.BevelSize);
    Ini.WriteInteger(u"bevel", u"BevelDepth", Design.BevelDepth);
    Ini.WriteInteger(u"bevel", u"BevelAngle", Design.BevelAngle);
    Ini.WriteInteger(u"bevel", u"BevelAltitude", Design.BevelAltitude);
    Ini.WriteInteger(u"bevel", u"HighlightColor", Design.HighlightColor);
    Ini.WriteInteger(u"bevel", u"HighlightAlpha", Design.HighlightAlpha);
    Ini.WriteInteger(u"bevel", u"ShadeColor", Design.ShadeColor);
    Ini.WriteInteger(u"bevel", u"ShadeAlpha", Design.ShadeAlpha);
}

// Text2 .. TextN: the keys of the further lines.
UnicodeString LineKey(int32_t Line) {
    return u"Text" + FromUtf8(std::to_string(Line));
}

// The lines (a count beyond the limit reads as the limit) and their layout.
void ReadText(TCustomIniFile& Ini, const TDesign& Defaults, TDesign& Design) {
    std::vector<UnicodeString> Lines{Ini.ReadString(u"text", u"Text", Defaults.Text)};
    const int32_t Count = Limited(Ini.ReadInteger(u"text", u"Lines", 1), 1, int32_t(MaxTextLines));
    for (int32_t Line = 2; Line <= Count; ++Line)
        Lines.push_back(Ini.ReadString(u"text", LineKey(Line), u""));
    Design.Text = JoinLines(Lines);
    const TStyleReader Text{Ini, u"text"};
    Design.Align = Text.Int(u"Align", Defaults.Align, 0, 2);
    Design.LineSpacing = Text.Int(u"LineSpacing", Defaults.LineSpacing, 50, 300);
    Design.LetterSpacing = Text.Int(u"LetterSpacing", Defaults.LetterSpacing, -50, 200);
    Design.Arc = Text.Int(u"Arc", Defaults.Arc, -360, 360);
}

void WriteText(TCustomIniFile& Ini, const TDesign& Design) {
    std::vector<UnicodeString> Lines = SplitLines(Design.Text);
    Lines.resize(std::min(Lines.size(), MaxTextLines));
    Ini.WriteString(u"text", u"Text", Lines[0]);
    Ini.WriteInteger(u"text", u"Lines", int32_t(Lines.size()));
    for (size_t Line = 1; Line < Lines.size(); ++Line)
        Ini.WriteString(u"text", LineKey(int32_t(Line + 1)), Lines[Line]);
    Ini.WriteInteger(u"text", u"Align", Design.Align);
    Ini.WriteInteger(u"text", u"LineSpacing", Design.LineSpacing);
    Ini.WriteInteger(u"text", u"LetterSpacing", Design.LetterSpacing);
    Ini.WriteInteger(u"text", u"Arc", Design.Arc);
}

} // namespace

TDesign TDesign::Read(TCustomIniFile& Ini) {
    const TDesign Defaults;
    TDesign Design;
    ReadText(Ini, Defaults, Design);
    Design.Font = Ini.ReadString(u"font", u"Font", Defaults.Font);
    Design.Size = Limited(Ini.ReadInteger(u"font", u"Size", Defaults.Size), 1, 200);
    Design.Bold = Ini.ReadBool(u"font", u"Bold", false);
    Design.Italic = Ini.ReadBool(u"font", u"Italic", false);
    Design.Outline = Ini.ReadBool(u"font", u"Outline", false);
    Design.StrikeOut = Ini.ReadBool(u"font", u"StrikeOut", false);
    Design.Underline = Ini.ReadBool(u"font", u"Underline", false);
    Design.HorzMirror = Ini.ReadBool(u"font", u"HorzMirror", false);
    Design.VertMirror = Ini.ReadBool(u"font", u"VertMirror", false);
    Design.Texture = Ini.ReadBool(u"texture", u"Texture", false);
    Design.Image = Ini.ReadString(u"texture", u"Image", u"");
    Design.Style = ListIndex(Ini.ReadInteger(u"texture", u"Style", Defaults.Style), 4);
    Design.TextColor = Ini.ReadInteger(u"color", u"TextColor", Defaults.TextColor);
    Design.BackgroundColor =
        Ini.ReadInteger(u"color", u"BackgroundColor", Defaults.BackgroundColor);
    Design.Transparent = Ini.ReadBool(u"color", u"Transparent", false);
    Design.Shadow = Ini.ReadBool(u"shadow", u"Shadow", false);
    Design.ShadowColor = Ini.ReadInteger(u"shadow", u"ShadowColor", Defaults.ShadowColor);
    Design.ShadowBlur =
        Limited(Ini.ReadInteger(u"shadow", u"ShadowBlur", Defaults.ShadowBlur), 0, 100);
    Design.ShadowAlpha =
        Limited(Ini.ReadInteger(u"shadow", u"ShadowAlpha", Defaults.ShadowAlpha), 0, 100);
    Design.OffsetX = Limited(Ini.ReadInteger(u"shadow", u"OffsetX", Defaults.OffsetX), -20, 20);
    Design.OffsetY = Limited(Ini.ReadInteger(u"shadow", u"OffsetY", Defaults.OffsetY), -20, 20);
    Design.Gradual = Ini.ReadBool(u"gradual", u"Gradual", false);
    Design.StartColor = Ini.ReadInteger(u"gradual", u"StartColor", Defaults.StartColor);
    Design.EndColor = Ini.ReadInteger(u"gradual", u"EndColor", Defaults.EndColor);
    Design.Layout = ListIndex(Ini.ReadInteger(u"gradual", u"Layout", Defaults.Layout), 6);
    Design.Blur = Limited(Ini.ReadInteger(u"effect", u"Blur", Defaults.Blur), 0, 100);
    Design.Alpha = Limited(Ini.ReadInteger(u"effect", u"Alpha", Defaults.Alpha), 0, 100);
    Design.Angle = Limited(Ini.ReadInteger(u"effect", u"Angle", Defaults.Angle), -360, 360);
    Design.Noise = Limited(Ini.ReadInteger(u"effect", u"Noise", Defaults.Noise), 0, 255);
    Design.Spray = Limited(Ini.ReadInteger(u"effect", u"Spray", Defaults.Spray), 0, 255);
    Design.Quality = Ini.ReadString(u"effect", u"Quality", u"") == u"best" ? 1 : 0;
    ReadStyles(Ini, Defaults, Design);
    return Design;
}

void TDesign::Write(TCustomIniFile& Ini) const {
    WriteText(Ini, *this);
    Ini.WriteString(u"font", u"Font", Font);
    Ini.WriteInteger(u"font", u"Size", Size);
    Ini.WriteBool(u"font", u"Bold", Bold);
    Ini.WriteBool(u"font", u"Italic", Italic);
    Ini.WriteBool(u"font", u"Outline", Outline);
    Ini.WriteBool(u"font", u"StrikeOut", StrikeOut);
    Ini.WriteBool(u"font", u"Underline", Underline);
    Ini.WriteBool(u"font", u"HorzMirror", HorzMirror);
    Ini.WriteBool(u"font", u"VertMirror", VertMirror);
    Ini.WriteBool(u"texture", u"Texture", Texture);
    Ini.WriteString(u"texture", u"Image", Image);
    Ini.WriteInteger(u"texture", u"Style", Style);
    Ini.WriteInteger(u"color", u"TextColor", TextColor);
    Ini.WriteInteger(u"color", u"BackgroundColor", BackgroundColor);
    Ini.WriteBool(u"color", u"Transparent", Transparent);
    Ini.WriteBool(u"gradual", u"Gradual", Gradual);
    Ini.WriteInteger(u"gradual", u"StartColor", StartColor);
    Ini.WriteInteger(u"gradual", u"EndColor", EndColor);
    Ini.WriteInteger(u"gradual", u"Layout", Layout);
    Ini.WriteBool(u"shadow", u"Shadow", Shadow);
    Ini.WriteInteger(u"shadow", u"ShadowColor", ShadowColor);
    Ini.WriteInteger(u"shadow", u"ShadowBlur", ShadowBlur);
    Ini.WriteInteger(u"shadow", u"ShadowAlpha", ShadowAlpha);
    Ini.WriteInteger(u"shadow", u"OffsetX", OffsetX);
    Ini.WriteInteger(u"shadow", u"OffsetY", OffsetY);
    Ini.WriteInteger(u"effect", u"Blur", Blur);
    Ini.WriteInteger(u"effect", u"Alpha", Alpha);
    Ini.WriteInteger(u"effect", u"Angle", Angle);
    Ini.WriteInteger(u"effect", u"Noise", Noise);
    Ini.WriteInteger(u"effect", u"Spray", Spray);
    if (Quality == 1) // only then: older readers and files stay as they were
        Ini.WriteString(u"effect", u"Quality", u"best");
    WriteStyles(Ini, *this);
}

bool TDesign::HoldsDesign(TCustomIniFile& Ini) {
    for (const char16_t* Section : Sections)
        if (Ini.SectionExists(Section))
            return true;
    return false;
}

TDesign TDesign::Load(const UnicodeString& FileName) {
    TIniFile Ini;
    Ini.LoadFromFile(FileName);
    if (!HoldsDesign(Ini))
        throw EInvalidDesign(ToUtf8(FileName) + " is not a Tessavane design");
    return Read(Ini);
}

void TDesign::Save(const UnicodeString& FileName) const {
    TIniFile Ini;
    Write(Ini);
    Ini.SaveToFile(FileName);
}
