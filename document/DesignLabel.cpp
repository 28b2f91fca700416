/*
 * Carries a design's values onto the preview label and translates between what a design stores and
 * what the drawing uses: list indexes to styles and modes, stored texture paths to usable ones and
 * back. SetUpPreviewLabel comes before DesignToLabel, which overwrites only part of what it sets;
 * the character set, for one, stays. DesignToLabel writes straight into the label, its font,
 * drawer and text effect. The texture's path is handled apart, by two functions that touch no
 * label.
 */
#include "document/DesignLabel.h"

#include "controls/EffectLabel.h"
#include "platform/text/QtFont.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// A position here is the number a design holds in Layout, so reordering the entries would change
// how saved designs look. The bound 6 in GradualStyleAt must follow the table's length.
constexpr TGradualStyle GradualStyles[] = {gsLeftToRight, gsRightToLeft, gsTopToBottom,
                                           gsBottomToTop, gsCenterToLR,  gsCenterToTB};
// "Normal", "Tile", "Stretched", "Center": not the order of the modes.
constexpr TTextureMode TextureModes[] = {tmNormal, tmTiled, tmStretched, tmCenter};

template <class T, size_t N> int32_t IndexOf(const T (&Values)[N], T Value) {
    const auto Found = std::find(std::begin(Values), std::end(Values), Value);
    return Found == std::end(Values) ? -1 : int32_t(Found - std::begin(Values));
}

// Changes one style in a copy of the font's set and writes the whole set back, so the four calls
// in DesignToLabel add up without undoing one another.
void SetStyle(TFont& Font, TFontStyle Style, bool On) {
    TFontStyles Styles = Font.Style();
    if (On)
        Styles.Include(Style);
    else
        Styles.Exclude(Style);
    Font.SetStyle(Styles);
}

// What a swatch shows: its colour, or the window colour while switched off.
TColor Shown(TColor Color, bool SwitchedOn) {
    return SwitchedOn ? Color : clBtnFace;
}

} // namespace

// An index outside the table reads as its last entry, so the way back is not exact: -1 gives
// gsCenterToTB, for which GradualIndexOf returns 5.
TGradualStyle GradualStyleAt(int32_t Index) {
    return Index >= 0 && Index < 6 ? GradualStyles[Index] : gsCenterToTB;
}

// Falls back to the first entry, unlike the gradient's: -1 becomes tmNormal, for which
// TextureIndexOf returns 0.
TTextureMode TextureModeAt(int32_t Index) {
    return Index >= 0 && Index < 4 ? TextureModes[Index] : tmNormal;
}

int32_t GradualIndexOf(TGradualStyle Style) {
    return IndexOf(GradualStyles, Style);
}

int32_t TextureIndexOf(TTextureMode Mode) {
    return IndexOf(TextureModes, Mode);
}

void SetUpPreviewLabel(TEffectLabel& Label) {
    Label.SetAutoSize(false);
    Label.SetAlign(alClient);
    Label.SetCaption(u"Tessavane");
    Label.Font().SetCharset(DEFAULT_CHARSET);
    Label.Font().SetSize(33);
    Label.Font().SetName(u"Arial");
    Label.Font().SetStyle({});
    Label.Effect().SetLayout(tlCenter);
    Label.Effect().SetAlignment(taCenter);
    Label.Font().SetColor(clBlack);
    Label.Effect().SetBackColor(clWhite);
}

void DesignToLabel(const TDesign& Design, TEffectLabel& Label, int32_t Scale) {
    TTextEffect& Effect = Label.Effect().FontEffect();
    Label.Drawer().SetScale(Scale);
    // Read back so that the sizes multiplied below use the scale the drawer holds, whatever was
    // asked for.
    Scale = Label.Drawer().Scale();
    Label.SetCaption(Design.Text);
    TLineLayout& Lines = Effect.LineLayout();
    Lines.SetAlign(TLineAlign(std::clamp(Design.Align, 0, 2)));
    Lines.SetLineSpacing(Design.LineSpacing);
    Lines.SetLetterSpacing(Design.LetterSpacing);
    Lines.SetArc(Design.Arc);
    Label.Font().SetSize(Design.Size * Scale);
    Label.Font().SetName(Design.Font);
    Label.Font().SetColor(Design.TextColor);
    Label.Effect().SetBackColor(Shown(Design.BackgroundColor, !Design.Transparent));
    Label.Effect().SetTransparent(Design.Transparent);
    SetStyle(Label.Font(), fsBold, Design.Bold);
    SetStyle(Label.Font(), fsItalic, Design.Italic);
    SetStyle(Label.Font(), fsUnderline, Design.Underline);
    SetStyle(Label.Font(), fsStrikeOut, Design.StrikeOut);
    Effect.Shadow().SetEnabled(Design.Shadow);
    Effect.Shadow().SetBlur(TBlurStrength(Design.ShadowBlur));
    Effect.Shadow().SetColor(Shown(Design.ShadowColor, Design.Shadow));
    Effect.Shadow().SetAlpha(TAlpha(Design.ShadowAlpha));
    // The scaled offset is limited before it is converted: 40 at scale 4 makes 160 and is passed
    // as 127.
    Effect.Shadow().SetOffsetX(TOffset(std::clamp(Design.OffsetX * Scale, -128, 127)));
    Effect.Shadow().SetOffsetY(TOffset(std::clamp(Design.OffsetY * Scale, -128, 127)));
    Effect.Gradual().SetEnabled(Design.Gradual);
    Effect.Gradual().SetStartColor(Shown(Design.StartColor, Design.Gradual));
    Effect.Gradual().SetEndColor(Shown(Design.EndColor, Design.Gradual));
    Effect.Gradual().SetStyle(GradualStyleAt(Design.Layout));
    Effect.Texture().SetEnabled(Design.Texture);
    Effect.Texture().SetMode(TextureModeAt(Design.Style));
    Effect.SetBlur(TBlurStrength(Design.Blur));
    Effect.SetAlpha(TAlpha(Design.Alpha));
    Effect.SetAngle(TAngle(Design.Angle));
    Effect.SetNoise(uint8_t(Design.Noise));
    // DrawingPad reckons the spray with this same limit, so the two must change together to keep
    // enough room round the text. 100 at scale 3 makes 300 and is passed as 255.
    Effect.SetSpray(TSprayRange(std::min(Design.Spray * Scale, 255)));
    Effect.SetOutline(Design.Outline);
    Effect.SetHorzMirror(Design.HorzMirror);
    Effect.SetVertMirror(Design.VertMirror);
    // The styles' sizes stay as designed: the drawer draws them Scale times.
    TTextStroke& Stroke = Effect.Stroke();
    // From here on colours are passed as designed even when their style is off; Shown is not
    // applied.
    Stroke.SetEnabled(Design.Stroke);
    Stroke.SetColor(Design.StrokeColor);
    Stroke.SetWidth(Design.StrokeWidth);
    Stroke.SetPosition(TStrokePosition(std::clamp(Design.StrokePosition, 0, 2)));
    Stroke.SetAlpha(Design.StrokeAlpha);
    TTextGlow& Glow = Effect.Glow();
    Glow.SetEnabled(Design.Glow);
    Glow.SetColor(Design.GlowColor);
    Glow.SetSize(Design.GlowSize);
    Glow.SetSpread(Design.GlowSpread);
    Glow.SetAlpha(Design.GlowAlpha);
    TTextInnerShadow& Inner = Effect.InnerShadow();
    Inner.SetEnabled(Design.InnerShadow);
    Inner.SetColor(Design.InnerShadowColor);
    Inner.SetSize(Design.InnerShadowSize);
    Inner.SetAlpha(Design.InnerShadowAlpha);
    Inner.SetOffsetX(Design.InnerShadowOffsetX);
    Inner.SetOffsetY(Design.InnerShadowOffsetY);
    TTextBevel& Bevel = Effect.Bevel();
    Bevel.SetEnabled(Design.Bevel);
    Bevel.SetKind(TBevelKind(Design.BevelStyle));
    Bevel.SetTechnique(TBevelTechnique(Design.BevelTechnique));
    Bevel.SetSize(Design.BevelSize);
    Bevel.SetDepth(Design.BevelDepth);
    Bevel.SetAngle(Design.BevelAngle);
    Bevel.SetAltitude(Design.BevelAltitude);
    Bevel.SetHighlightColor(Design.HighlightColor);
    Bevel.SetHighlightAlpha(Design.HighlightAlpha);
    Bevel.SetShadeColor(Design.ShadeColor);
    Bevel.SetShadeAlpha(Design.ShadeAlpha);
}

UnicodeString ResolveTexturePath(const UnicodeString& Image, const UnicodeString& DesignFile) {
    const QString Path = ToQString(Image);
    if (Path.isEmpty() || QFileInfo(Path).isAbsolute() || DesignFile.empty())
        return Image;
    // For the design /d/a.ini, pics/b.png becomes /d/pics/b.png.
    return FromQString(QFileInfo(ToQString(DesignFile)).dir().filePath(Path));
}

UnicodeString StoredTexturePath(const UnicodeString& Image, const UnicodeString& DesignFile) {
    const QString Path = ToQString(Image);
    if (Path.isEmpty() || DesignFile.empty())
        return Image;
    // A relative Image is taken from the current directory here, not from the design's folder, so
    // one read from a design must go through ResolveTexturePath first.
    const QString Picture = QFileInfo(Path).absoluteFilePath();
    const QDir Folder = QFileInfo(ToQString(DesignFile)).absoluteDir();
    const QString Relative = Folder.relativeFilePath(Picture);
    // Testing for "../" with its slash keeps a name such as "..pics" inside the folder. The result
    // can still be absolute when the two lie on different drives.
    if (Relative.startsWith(QLatin1String("../")) || Relative == QLatin1String("..") ||
        QFileInfo(Relative).isAbsolute())
        return FromQString(Picture);
    return FromQString(Relative);
}
