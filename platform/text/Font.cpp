/*
 * Holds a font's logical description and colour and calls OnChange after a change. The setters and
 * Assign first compare and return if nothing differs, so setting an equal value notifies no one.
 * Sizes in points are stored as negative pixel heights, converted by MulDiv.
 */
#include "platform/text/Font.h"

#include <cstdlib>

// Half the divisor is added to the magnitude in 64 bits and the sign put back last: 8 * 96 / 72 is
// (768 + 36) / 72 = 11. C must not be zero.
int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
    const int64_t Product = static_cast<int64_t>(A) * B;
    const int64_t Half = std::llabs(C) / 2;
    const bool Negative = (Product < 0) != (C < 0);
    const int64_t Magnitude = (std::llabs(Product) + Half) / std::llabs(C);
    return static_cast<int32_t>(Negative ? -Magnitude : Magnitude);
}

TFont::TFont() {
    FLogFont.FaceName = u"Tahoma";
    FLogFont.Height = -MulDiv(8, PixelsPerInch, 72);
}

void TFont::Changed() {
    if (OnChange)
        OnChange(*this);
}

void TFont::SetName(const UnicodeString& Value) {
    if (Value.empty() || Value == FLogFont.FaceName)
        return;
    FLogFont.FaceName = Value;
    Changed();
}

int32_t TFont::Size() const {
    // A height of -11 gives 8.25, so 8 points; a positive cell height gives a negative size.
    return -MulDiv(FLogFont.Height, 72, PixelsPerInch);
}

void TFont::SetSize(int32_t Value) {
    SetHeight(-MulDiv(Value, PixelsPerInch, 72));
}

void TFont::SetHeight(int32_t Value) {
    if (Value == FLogFont.Height)
        return;
    FLogFont.Height = Value;
    Changed();
}

TFontStyles TFont::Style() const {
    TFontStyles Result;
    if (FLogFont.Weight >= FW_BOLD)
        Result.Include(fsBold);
    if (FLogFont.Italic != 0)
        Result.Include(fsItalic);
    if (FLogFont.Underline != 0)
        Result.Include(fsUnderline);
    if (FLogFont.StrikeOut != 0)
        Result.Include(fsStrikeOut);
    return Result;
}

void TFont::SetStyle(TFontStyles Value) {
    // Compares styles, not fields, so setting bold again keeps a weight of 800.
    if (Value == Style())
        return;
    FLogFont.Weight = Value.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    FLogFont.Italic = Value.Contains(fsItalic) ? 1 : 0;
    FLogFont.Underline = Value.Contains(fsUnderline) ? 1 : 0;
    FLogFont.StrikeOut = Value.Contains(fsStrikeOut) ? 1 : 0;
    Changed();
}

void TFont::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TFont::SetCharset(uint8_t Value) {
    if (Value == FLogFont.CharSet)
        return;
    FLogFont.CharSet = Value;
    Changed();
}

void TFont::SetLogFont(const TLogFont& Value) {
    if (Value == FLogFont)
        return;
    FLogFont = Value;
    Changed();
}

void TFont::Assign(const TPersistent* Source) {
    if (const auto* Font = dynamic_cast<const TFont*>(Source)) {
        if (Font->FLogFont == FLogFont && Font->FColor == FColor)
            return;
        FLogFont = Font->FLogFont;
        FColor = Font->FColor;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}
