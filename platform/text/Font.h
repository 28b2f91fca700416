// TFont: a font as a logical description (height, escapement, weight, face...)
// plus a colour, with a change notification.
#pragma once

#include "platform/Color.h"
#include "platform/files/Persistent.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> Styles) {
        for (TFontStyle Style : Styles)
            FBits |= Bit(Style);
    }
    constexpr bool Contains(TFontStyle Style) const { return (FBits & Bit(Style)) != 0; }
    constexpr void Include(TFontStyle Style) { FBits |= Bit(Style); }
    constexpr void Exclude(TFontStyle Style) { FBits &= static_cast<uint8_t>(~Bit(Style)); }
    constexpr bool Empty() const { return FBits == 0; }
    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
    static constexpr uint8_t Bit(TFontStyle Style) { return static_cast<uint8_t>(1u << Style); }
    uint8_t FBits = 0;
};

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t DEFAULT_QUALITY = 0;
constexpr uint8_t NONANTIALIASED_QUALITY = 3;
constexpr uint8_t ANTIALIASED_QUALITY = 4;

// The logical description of a font. Height < 0 is the em height in pixels,
// Height > 0 the cell height (ascent + descent), 0 the default size. Width 0
// keeps the face's own proportions. Escapement is in tenths of a degree,
// counter-clockwise.
struct TLogFont {
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Escapement = 0;
    int32_t Orientation = 0;
    int32_t Weight = FW_NORMAL;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = DEFAULT_CHARSET;
    uint8_t Quality = DEFAULT_QUALITY;
    UnicodeString FaceName;
    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

class TFont : public TPersistent {
public:
    TFont();

    // An empty name is ignored, so the font keeps its face.
    UnicodeString Name() const { return FLogFont.FaceName; }
    void SetName(const UnicodeString& Value);

    // Points at 96 pixels per inch: Height = -round(Size * 96 / 72).
    int32_t Size() const;
    void SetSize(int32_t Value);

    int32_t Height() const { return FLogFont.Height; }
    void SetHeight(int32_t Value);

    TFontStyles Style() const;
    void SetStyle(TFontStyles Value);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    uint8_t Charset() const { return FLogFont.CharSet; }
    void SetCharset(uint8_t Value);

    static constexpr int32_t PixelsPerInch = 96;

    // The full description of the current font, and making a font built from a
    // changed description current. Name, Height and Style follow it.
    const TLogFont& LogFont() const { return FLogFont; }
    void SetLogFont(const TLogFont& Value);

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TFont"; }

    std::function<void(TFont&)> OnChange;

private:
    void Changed();

    TLogFont FLogFont;
    TColor FColor = clWindowText;
};

// a * b / c rounded to the nearest integer, halves away from zero.
int32_t MulDiv(int32_t A, int32_t B, int32_t C);
