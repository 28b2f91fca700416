// TDesign: the settings a design file stores, as the window's controls hold
// them, read from and written to a .tvn settings file.
#pragma once

#include "platform/Color.h"
#include "platform/Exceptions.h"
#include "platform/Types.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

class TCustomIniFile;

// A file that holds no Tessavane settings at all.
class EInvalidDesign : public Exception {
public:
    using Exception::Exception;
};

// A key of the file this program does not know (a misspelt one, or one of a
// later version), kept so that saving the design loses nothing.
struct TUnknownKey {
    UnicodeString Section;
    UnicodeString Key;
    UnicodeString Value;
    friend bool operator==(const TUnknownKey&, const TUnknownKey&) = default;
};

// Something reading a file found and mended: an unknown section or key, a
// value not of its key's type or out of its range, and what was used.
struct TDesignNote {
    int32_t Line = 0; // 0: no line (the key is missing)
    std::string Text;
    // Not mended: a composition cannot be drawn with it (an unknown Anchor,
    // a negative box, a layer beyond Count ...).
    bool Refused = false;
};

// A note as it is said: "NAME:LINE: text", or "NAME: text" without a line.
std::string NamedNote(const std::string& Name, const TDesignNote& Note);

// A composition that cannot be drawn; the message names the file and line.
class EInvalidComposition : public EInvalidDesign {
public:
    using EInvalidDesign::EInvalidDesign;
};

struct TDesign {
    // [text]: the lines joined by line feeds (TextLines.h), at most 20, and
    // how they are laid out; the layout keys are absent from files before it.
    UnicodeString Text = u"Tessavane";
    int32_t Align = 0;         // 0 centre, 1 left, 2 right
    int32_t LineSpacing = 100; // 50 .. 300 % of the font's height
    int32_t LetterSpacing = 0; // -50 .. 200 hundredths of an em
    int32_t Arc = 0;           // -360 .. 360 degrees
    // [font]
    UnicodeString Font = u"Arial"; // empty: no font selected
    int32_t Size = 33;
    bool Bold = false;
    bool Italic = false;
    bool Outline = false;
    bool StrikeOut = false;
    bool Underline = false;
    bool HorzMirror = false;
    bool VertMirror = false;
    // [texture]
    bool Texture = false;
    UnicodeString Image; // the texture picture's path
    int32_t Style = 1;   // 0 Normal, 1 Tile, 2 Stretched, 3 Center, -1 none
    // [color]
    TColor TextColor = clBlack;
    TColor BackgroundColor = clWhite;
    bool Transparent = false;
    // [gradual]
    bool Gradual = false;
    TColor StartColor = clWhite;
    TColor EndColor = clBlack;
    int32_t Layout = 0; // the gradient list's index, -1 none
    // [shadow]
    bool Shadow = false;
    TColor ShadowColor = 0x444444;
    int32_t ShadowBlur = 80;
    int32_t ShadowAlpha = 70;
    int32_t OffsetX = 2;
    int32_t OffsetY = 2;
    // [effect]: absent from files of the older program.
    int32_t Blur = 0;
    int32_t Alpha = 100;
    int32_t Angle = 0;
    int32_t Noise = 0;
    int32_t Spray = 0;
    // [stroke], [glow], [innershadow], [bevel]: the styles, absent from files
    // before them; each off until switched on.
    bool Stroke = false;
    TColor StrokeColor = clBlack;
    int32_t StrokeWidth = 3;    // 1 .. 64 px
    int32_t StrokePosition = 0; // 0 outside, 1 centre, 2 inside
    int32_t StrokeAlpha = 100;
    bool Glow = false;
    TColor GlowColor = clWhite;
    int32_t GlowSize = 10;  // 0 .. 100 px
    int32_t GlowSpread = 0; // 0 .. 100 % of the size
    int32_t GlowAlpha = 75;
    bool InnerShadow = false;
    TColor InnerShadowColor = clBlack;
    int32_t InnerShadowSize = 5; // 0 .. 100 px
    int32_t InnerShadowAlpha = 75;
    int32_t InnerShadowOffsetX = 2; // -100 .. 100 px
    int32_t InnerShadowOffsetY = 2;
    // 1: drawn at the best quality ([effect] Quality=best); 0, without the
    // key, at the quality the window or the renderer chooses.
    int32_t Quality = 0;
    bool Bevel = false;
    int32_t BevelStyle = 0;     // 0 inner bevel, 1 emboss, 2 outer bevel, 3 pillow emboss
    int32_t BevelTechnique = 0; // 0 smooth, 1 chisel hard
    int32_t BevelSize = 5;      // 1 .. 64 px
    int32_t BevelDepth = 100;   // 1 .. 1000 %
    int32_t BevelAngle = 120;   // 0 .. 360 degrees, where the light comes from
    int32_t BevelAltitude = 30; // 0 .. 90 degrees
    TColor HighlightColor = clWhite;
    int32_t HighlightAlpha = 75;
    TColor ShadeColor = clBlack;
    int32_t ShadeAlpha = 75;
    // [canvas], [layers]: a composition's canvas and how many layers lie
    // above this design, each with its placement in [layerK] and its own
    // design in [layerK.text], [layerK.font] ... Layer 1's placement is in
    // [layer1]. Read only when the file is read as a composition; without
    // any of these keys a design draws exactly as it always has.
    static constexpr int32_t MaxLayersAbove = 64; // [layers] Count
    static constexpr int32_t Centred = INT32_MIN; // X, Y: the canvas centre
    int32_t CanvasWidth = 0;                      // 0: the preview's size
    int32_t CanvasHeight = 0;
    int32_t LayerCount = 0;
    int32_t Kind = 0; // 0 text, 1 picture (layers above the first)
    int32_t X = Centred;
    int32_t Y = Centred;
    int32_t Anchor = 0; // centre, top-left, top, ... bottom-right, arc-centre
    bool Hidden = false;
    int32_t BoxWidth = 0; // 0: no box
    int32_t BoxHeight = 0;
    bool Shrink = false;
    int32_t MinSize = 6;
    UnicodeString Picture; // a picture layer's [layerK] Image
    int32_t PictureWidth = 0;
    int32_t PictureHeight = 0;
    int32_t Fit = 0; // contain, cover, stretch
    int32_t PictureAlpha = 100;
    int32_t Shape = 0; // rect, circle, rounded
    int32_t Radius = 0;
    // Layers 2 .. LayerCount + 1, bottom to top; only the first layer has any.
    std::vector<TDesign> Layers;
    // Written after the known keys, each in its section.
    std::vector<TUnknownKey> UnknownKeys;

    // The defaults above are the window's start-up design: a missing or
    // malformed value reads as its default, so a design loads the same
    // whatever was shown before. Numbers are limited to their controls'
    // ranges and list indexes outside the list become -1 (DesignKeys.h has
    // them all). Whatever was mended or not known is added to Notes.
    //
    // Read takes the design alone: a composition's sections ([canvas],
    // [layers], [layer1], [layerK...]) are kept as they stand, unread and
    // unremarked, so that its first layer is shown and a save keeps the rest.
    // ReadComposition reads them too, each layer's notes with its own lines,
    // and raises EInvalidComposition ("NAME:LINE: what") for a refused note
    // or a canvas beyond the pixel budget.
    static TDesign Read(TCustomIniFile& Ini, std::vector<TDesignNote>* Notes = nullptr);
    static TDesign ReadComposition(TCustomIniFile& Ini, const std::string& Name,
                                   std::vector<TDesignNote>* Notes = nullptr);
    // Whether the design draws as more than one text on the preview: a
    // canvas of its own, layers above it, or a placement of its own.
    bool IsComposition() const;
    // Whether the first layer has a placement of its own (else it is drawn
    // as the preview centres it).
    bool IsPlaced() const;
    // EveryKey writes also the keys a save leaves out while they hold their
    // defaults (a full listing of what the design means).
    void Write(TCustomIniFile& Ini, bool EveryKey = false) const;
    // Whether the settings hold any of a design's sections.
    static bool HoldsDesign(TCustomIniFile& Ini);

    // Raises EFOpenError when the file cannot be read, and EInvalidDesign
    // ("<file> is not a Tessavane design") when it holds no design's section.
    static TDesign Load(const UnicodeString& FileName, std::vector<TDesignNote>* Notes = nullptr);
    static TDesign LoadComposition(const UnicodeString& FileName,
                                   std::vector<TDesignNote>* Notes = nullptr);
    // Writes the whole file at once; raises EWriteError, leaving any old file
    // as it was, when that fails.
    void Save(const UnicodeString& FileName) const;

    friend bool operator==(const TDesign&, const TDesign&) = default;
};
