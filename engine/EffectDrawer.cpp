/*
 * Measures and draws a text with its effects: the text becomes a coverage mask, the mask is
 * altered step by step, and colours or a filled foreground bitmap are blended through it. TextOut
 * drives the rest and notes the drawn part in FPart and FWhole, from which the gradient and
 * texture fills take their place. TextExtent, TextOrigin and ShadowOrigin share StyleMargin, so
 * the measured box and the drawn positions agree. The target's brush style acts as a switch
 * between blends: solid paints a fresh background first, clear keeps what is already drawn.
 */
#include "engine/EffectDrawer.h"

#include "engine/DrawnPart.h"
#include "engine/EngineErrors.h"
#include "engine/GraphicDrawing.h"
#include "engine/MaskBlender.h"
#include "engine/Random.h"
#include "engine/StyleShape.h"
#include "engine/TextMask.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/pictures/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Makes a copy of the canvas font, rotated by Angle degrees, current for the
// guard's lifetime; with Angle 0 the font is not touched.
class TRotatedFont {
public:
    // Leaves FKept null for Angle 0, which tells the destructor that there is nothing to restore.
    TRotatedFont(TCanvas& Canvas, TAngle Angle) : FCanvas(Canvas) {
        if (Angle == 0)
            return;
        // The copy is taken before the font changes, since the destructor puts back exactly this
        // state.
        FKept = std::make_unique<TFont>();
        FKept->Assign(&Canvas.Font());
        TLogFont Rotated = Canvas.Font().LogFont();
        // Escapement counts tenths of a degree: an angle of 45 becomes 450.
        Rotated.Escapement = int32_t(Angle) * 10;
        Canvas.Font().SetLogFont(Rotated);
    }
    ~TRotatedFont() {
        if (FKept)
            FCanvas.Font().Assign(FKept.get());
    }
    TRotatedFont(const TRotatedFont&) = delete;
    TRotatedFont& operator=(const TRotatedFont&) = delete;

private:
    // Held by reference, so the canvas must outlive the guard.
    TCanvas& FCanvas;
    std::unique_ptr<TFont> FKept;
};

// Puts a brush's style back however the drawing ends.
class TBrushStyleKeeper {
public:
    // Reads the style on construction, so it must be created before the first step that changes
    // the brush.
    explicit TBrushStyleKeeper(TBrush& Brush) : FBrush(Brush), FStyle(Brush.Style()) {}
    ~TBrushStyleKeeper() { FBrush.SetStyle(FStyle); }
    TBrushStyleKeeper(const TBrushStyleKeeper&) = delete;
    TBrushStyleKeeper& operator=(const TBrushStyleKeeper&) = delete;

private:
    TBrush& FBrush;
    TBrushStyle FStyle;
};

uint8_t ClampByte(int32_t Value) {
    return static_cast<uint8_t>(std::clamp(Value, 0, 255));
}

// A channel moved by a noise draw: Random(Range) - Range div 2, clamped.
uint8_t WithNoise(uint8_t Channel, uint32_t Range) {
    // The sum is signed until it is clamped: with Range 10, a draw of 0 moves the channel by -5
    // and a draw of 9 by +4, so channel 3 may reach -2 and is held at 0.
    return ClampByte(int32_t(Channel) + int32_t(Random(Range)) - int32_t(Range / 2));
}

} // namespace

TEffectDrawer::TEffectDrawer(TCanvas* Canvas)
    : TTextDrawer(Canvas), FEffect(std::make_unique<TTextEffect>()) {}

TEffectDrawer::~TEffectDrawer() = default;

TSize TEffectDrawer::TextExtent(const UnicodeString& Text) {
    TSize Extent;
    // The mask needs the same layout here as in TextOut, or the measured box would not fit the
    // drawn lines.
    Mask().SetLayout(FEffect->LineLayout().Block());
    if (Canvas() != nullptr) {
        // The text is measured with the rotated font; the guard restores the font at the end of
        // this block.
        const TRotatedFont Rotated(*Canvas(), FEffect->Angle());
        Extent = TTextDrawer::TextExtent(Text);
    }
    const TTextShadow& Shadow = FEffect->Shadow();
    if (Shadow.Enabled()) {
        // The sign does not matter for the size: an offset of -5 widens the box by 5 just as +5
        // does. Which side gets the room is settled by TextOrigin and ShadowOrigin.
        Extent.cx += std::abs(Shadow.OffsetX());
        Extent.cy += std::abs(Shadow.OffsetY());
    }
    const int32_t Margin = StyleMargin();
    Extent.cx += 2 * Margin;
    Extent.cy += 2 * Margin;
    return Extent;
}

// Takes the largest reach, not the sum, because the styles all start from the same letter shape.
// With a glow of size 4, a bevel reaching 3 and Scale 2 the margin is 4 * 2 + 2 = 10. An inner
// shadow adds no reach. TextOut takes a margin above 0 as the sign that it must build the style
// shape.
int32_t TEffectDrawer::StyleMargin() const {
    const TTextEffect& Effect = *FEffect;
    if (!Effect.AnyStyle())
        return 0;
    int32_t Reach = 0;
    if (Effect.Stroke().Enabled())
        Reach = std::max(Reach, Effect.Stroke().Reach());
    if (Effect.Glow().Enabled())
        Reach = std::max(Reach, Effect.Glow().Size());
    if (Effect.Bevel().Enabled())
        Reach = std::max(Reach, Effect.Bevel().Reach());
    // One pixel more for the anti-aliased end, one for the edge pixel itself.
    return Reach * FScale + 2;
}

// Moves the text right or down only for a negative shadow offset, to make room for the shadow on
// that side. Together with ShadowOrigin this keeps the distance between the two equal to the
// offset: at -5 the text lies at 5 and the shadow at 0, at +5 the other way round (plus the
// margin).
TPoint TEffectDrawer::TextOrigin() const {
    const int32_t Margin = StyleMargin();
    const TTextShadow& Shadow = FEffect->Shadow();
    if (!Shadow.Enabled())
        return TPoint{Margin, Margin};
    return TPoint{std::max(-Shadow.OffsetX(), 0) + Margin, std::max(-Shadow.OffsetY(), 0) + Margin};
}

TPoint TEffectDrawer::ShadowOrigin() const {
    const int32_t Margin = StyleMargin();
    const TTextShadow& Shadow = FEffect->Shadow();
    if (!Shadow.Enabled())
        return TPoint{Margin, Margin};
    return TPoint{std::max<int32_t>(Shadow.OffsetX(), 0) + Margin,
                  std::max<int32_t>(Shadow.OffsetY(), 0) + Margin};
}

// Builds the mask first, then blends from the bottom layer to the top. The guards for font, part
// and brush undo their changes on every way out, exceptions included.
void TEffectDrawer::TextOut(int32_t X, int32_t Y, const UnicodeString& Text) {
    TCanvas* Target = Canvas();
    if (Target == nullptr || Text.empty())
        return;
    // Must stand before the text is measured and rendered, and last until the end, so that both
    // use the rotated font.
    const TRotatedFont Rotated(*Target, FEffect->Angle());
    const TPoint TextOffset = TextOrigin();
    const TPoint ShadowOffset = ShadowOrigin();
    const TPoint TextAt{X + TextOffset.X, Y + TextOffset.Y};
    const TPoint ShadowAt{X + ShadowOffset.X, Y + ShadowOffset.Y};

    TTextMask& Coverage = Mask();
    Coverage.SetLayout(FEffect->LineLayout().Block());
    // Only what reaches the target is drawn: a long text shows a small part.
    const int32_t Margin = StyleMargin();
    const TSize Whole = Coverage.MeasureText(Text);
    // An empty result does not mean that nothing is visible: the whole mask is then rendered.
    const std::optional<TDrawnPart> Part =
        NeededPart(*FEffect, FScale, Margin, Whole, TextAt, ShadowAt,
                   Rect(0, 0, Target->Width(), Target->Height()));
    // Must be in place before the fills run, as they read the part and the whole size from the
    // drawer; its destructor clears both again.
    const TPartGuard Drawing(*this, Part ? Part->Mask : Rect(0, 0, Whole.cx, Whole.cy), Whole);
    if (Part)
        Coverage.RenderPart(Text, Part->Rendered);
    else
        Coverage.RenderAt(Text, Whole, TPoint{0, 0});
    // These four steps come before the shadow copies the mask, so the shadow shows the same
    // outline, spray and mirroring. Spray works on the outlined letters, not on the full ones.
    if (FEffect->Outline())
        Coverage.Outline(FScale);
    if (FEffect->Spray() > 0)
        Coverage.Spray(FEffect->Spray());
    if (FEffect->HorzMirror())
        Coverage.HorzMirror();
    if (FEffect->VertMirror())
        Coverage.VertMirror();
    // Where the mask's pixels go: its part's corner moves them.
    const TPoint PartAt{FPart.Left, FPart.Top};
    // A part that starts 200 pixels into the whole mask is drawn 200 pixels further right, so its
    // pixels land where a whole drawing puts them.
    const TPoint MaskAt{TextAt.X + PartAt.X, TextAt.Y + PartAt.Y};

    // The shadow switches the brush to clear so the text is blended over it;
    // the style is put back even when a later step fails.
    const TBrushStyleKeeper KeptStyle(Target->Brush());
    const TTextShadow& Shadow = FEffect->Shadow();
    if (Shadow.Enabled()) {
        TTextMask ShadowMask(this);
        // A copy, so that the shadow's blur leaves the text's own mask sharp. The text's blur
        // follows only after this block and does not reach the shadow.
        ShadowMask.Assign(&Coverage);
        if (Shadow.Blur() > 0)
            ShadowMask.Blur(Shadow.Blur(), FScale * FScale);
        // The two percentages multiply: 50 and 60 give 30. The fields can hold more than 100, so
        // the product is limited before it is narrowed to a byte: 255 and 255 would give 650.
        const uint32_t Alpha = uint32_t(FEffect->Alpha()) * Shadow.Alpha() / 100;
        Blend().BlendColor(ShadowAt.X + PartAt.X, ShadowAt.Y + PartAt.Y, Shadow.Color(),
                           TAlpha(std::min(Alpha, 100u)), ShadowMask);
        // With a solid brush the shadow's blend has just painted the background; blending the text
        // with the same brush would paint over the shadow.
        Target->Brush().SetStyle(bsClear);
    }
    if (FEffect->Blur() > 0)
        Coverage.Blur(FEffect->Blur(), FScale * FScale);

    std::optional<TStyleShape> Shape;
    // The style layers reach Margin beyond the mask on each side, so their corner lies that much
    // further up and left.
    TPoint LayerAt{TextAt.X - Margin, TextAt.Y - Margin};
    if (Margin > 0) {
        // Multiplied in 64 bits, since sides such as 50000 by 50000 overflow 32. The limit applies
        // to the whole text with its margins, also when just a part is drawn.
        if ((int64_t(Whole.cx) + 2 * Margin) * (int64_t(Whole.cy) + 2 * Margin) >
            TTextMask::MaxMaskPixels)
            throw ETextTooLarge();
        if (Part) {
            // The shape's coordinates start at the corner of the margin, not of the text: a mask
            // part at 200 with a margin of 10 lies at 210 there. Part->Shape is in the same
            // coordinates, so its corner moves LayerAt below.
            Shape.emplace(std::as_const(Coverage).View(),
                          TPoint{PartAt.X + Margin, PartAt.Y + Margin}, Part->Shape, Margin);
            LayerAt = TPoint{LayerAt.X + Part->Shape.Left, LayerAt.Y + Part->Shape.Top};
        } else {
            Shape.emplace(std::as_const(Coverage).View(), Margin);
        }
        DrawStylesUnder(*Shape, LayerAt);
    }

    // One fill is chosen, in the order texture, gradient, noise alone, plain font colour. An
    // enabled texture without a usable picture falls through to the next.
    const TGraphic* Picture = FEffect->Texture().Picture().Graphic();
    if (FEffect->Texture().Enabled() && Picture != nullptr && !Picture->Empty()) {
        FillTexture();
        // Noise alters the bytes already in the foreground bitmap, so it has to follow the fill
        // and precede the blend.
        if (FEffect->Noise() > 0)
            AddNoise(FEffect->Noise());
        Blend().BlendForeground(MaskAt.X, MaskAt.Y, FEffect->Alpha(), Coverage);
    } else if (FEffect->Gradual().Enabled()) {
        FillGradual();
        if (FEffect->Noise() > 0)
            AddNoise(FEffect->Noise());
        Blend().BlendForeground(MaskAt.X, MaskAt.Y, FEffect->Alpha(), Coverage);
    } else if (FEffect->Noise() > 0) {
        // Starts from the font colour and includes the noise, so AddNoise is not called here.
        FillNoise();
        Blend().BlendForeground(MaskAt.X, MaskAt.Y, FEffect->Alpha(), Coverage);
    } else {
        Blend().BlendColor(MaskAt.X, MaskAt.Y, Target->Font().Color(), FEffect->Alpha(), Coverage);
    }
    if (Shape) {
        // The fill may have been the first blend, with the brush still solid; the styles over it
        // would then repaint the background and wipe out the text.
        Target->Brush().SetStyle(bsClear);
        DrawStylesOver(*Shape, LayerAt);
    }
}

void TEffectDrawer::DrawStylesUnder(TStyleShape& Shape, TPoint At) {
    const TTextEffect& Effect = *FEffect;
    TTextMask Layer(this);
    // After the first layer the canvas keeps what is drawn: the layers are
    // blended over it, not over a fresh fill of the brush.
    const auto Draw = [&](TColor Color, uint8_t Alpha) {
        Blend().BlendColorRounded(At.X, At.Y, Color, Alpha, Layer);
        Canvas()->Brush().SetStyle(bsClear);
    };
    // A glow of size 0 is skipped even when enabled.
    if (Effect.Glow().Enabled() && Effect.Glow().Size() > 0) {
        MakeGlowLayer(Shape, Effect.Glow(), FScale, Layer);
        Draw(Effect.Glow().Color(), 100); // the layer holds the weights
    }
    // Drawn after the glow and so on top of it. Centre and inside strokes are left to
    // DrawStylesOver. The fill's alpha is passed in because this stroke also fills what a
    // translucent fill leaves open.
    if (Effect.Stroke().Enabled() && Effect.Stroke().Position() == spOutside) {
        MakeStrokeLayer(Shape, Effect.Stroke(), FScale, Effect.Alpha(), Layer);
        Draw(Effect.Stroke().Color(), Effect.Stroke().Alpha());
    }
}

// Does not touch the brush itself: the caller must have set it to clear, or each blend here would
// first paint a background.
void TEffectDrawer::DrawStylesOver(TStyleShape& Shape, TPoint At) {
    const TTextEffect& Effect = *FEffect;
    TTextMask Layer(this);
    if (Effect.InnerShadow().Enabled()) {
        MakeInnerShadowLayer(Shape, Effect.InnerShadow(), FScale, Layer);
        Blend().BlendColorRounded(At.X, At.Y, Effect.InnerShadow().Color(),
                                  Effect.InnerShadow().Alpha(), Layer);
    }
    if (Effect.Bevel().Enabled()) {
        TTextMask Shade(this);
        // One call makes both layers, which are blended apart because each has its own colour,
        // alpha and mode: screen lightens, multiply darkens.
        MakeBevelLayers(Shape, Effect.Bevel(), FScale, Layer, Shade);
        Blend().BlendColorRounded(At.X, At.Y, Effect.Bevel().HighlightColor(),
                                  Effect.Bevel().HighlightAlpha(), Layer, bmScreen);
        Blend().BlendColorRounded(At.X, At.Y, Effect.Bevel().ShadeColor(),
                                  Effect.Bevel().ShadeAlpha(), Shade, bmMultiply);
    }
    if (Effect.Stroke().Enabled() && Effect.Stroke().Position() != spOutside) {
        MakeStrokeLayer(Shape, Effect.Stroke(), FScale, Effect.Alpha(), Layer);
        Blend().BlendColorRounded(At.X, At.Y, Effect.Stroke().Color(), Effect.Stroke().Alpha(),
                                  Layer);
    }
}

// Computes one line of colours along the ramp's direction for the whole mask, then copies the
// stretch that belongs to the drawn part into the foreground bitmap.
void TEffectDrawer::FillGradual() {
    const TTextGradual& Gradual = FEffect->Gradual();
    if (Canvas() == nullptr || !Gradual.Enabled())
        return;
    // The ramp spans the whole mask; a part takes its stretch of it.
    const int32_t Width = FWhole.cx > 0 ? FWhole.cx : Mask().Width();
    const int32_t Height = FWhole.cy > 0 ? FWhole.cy : Mask().Height();
    // FWhole is 0 x 0 outside TextOut; the ramp then covers the mask as it is.
    const TRect Area = FWhole.cx > 0 ? FPart : Rect(0, 0, Width, Height);
    TBitmap& Fore = Blend().ForeBmp();
    Fore.SetSize(Area.Width(), Area.Height());

    const TGradualStyle Style = Gradual.Style();
    const bool Horizontal =
        Style == gsLeftToRight || Style == gsRightToLeft || Style == gsCenterToLR;
    const bool Centred = Style == gsCenterToLR || Style == gsCenterToTB;
    const int32_t Count = Horizontal ? Width : Height;
    // A centred ramp is computed for one half and mirrored. An odd count rounds up, so that the
    // middle pixel has a step of its own: 5 pixels take 3 steps.
    const int32_t Steps = Centred ? (Count + 1) / 2 : Count;
    // The centred styles do not count as forward, so they run from the end colour at both edges to
    // the start colour in the middle.
    const bool Forward = Style == gsLeftToRight || Style == gsTopToBottom;
    const TColor First = ColorToRGB(Forward ? Gradual.StartColor() : Gradual.EndColor());
    const TColor Second = ColorToRGB(Forward ? Gradual.EndColor() : Gradual.StartColor());

    // Blue, green, red per pixel; the ramp never reaches the second colour.
    std::vector<uint8_t> Line(size_t(std::max(Count, 0)) * 3);
    const int32_t From[3] = {GetBValue(First), GetGValue(First), GetRValue(First)};
    const int32_t To[3] = {GetBValue(Second), GetGValue(Second), GetRValue(Second)};
    // From 0 to 200 in 4 steps gives 0, 50, 100, 150. The arithmetic is signed because a falling
    // channel has a negative difference. With no steps the loop, and so the division, is never
    // reached.
    for (int32_t I = 0; I < Steps; ++I)
        for (int Channel = 0; Channel < 3; ++Channel)
            Line[size_t(I) * 3 + Channel] =
                uint8_t(From[Channel] + (To[Channel] - From[Channel]) * I / Steps);
    // With 6 pixels and 3 steps, pixel 5 takes the colour of 0, pixel 4 that of 1 and pixel 3 that
    // of 2.
    if (Centred)
        for (int32_t F = 0; F < Steps; ++F)
            std::memcpy(&Line[size_t(Count - 1 - F) * 3], &Line[size_t(F) * 3], 3);

    const TRasterView Rows = Fore.View();
    for (int32_t Row = 0; Row < Area.Height(); ++Row) {
        uint8_t* Pixels = Rows.Row(Row);
        if (Horizontal) {
            // Each row of a horizontal ramp is the same, so the stretch from Area.Left is copied
            // in one go.
            std::memcpy(Pixels, &Line[size_t(Area.Left) * 3], size_t(Area.Width()) * 3);
            continue;
        }
        const uint8_t* Colour = &Line[size_t(Area.Top + Row) * 3];
        for (int32_t X = 0; X < Area.Width(); ++X)
            std::memcpy(Pixels + X * 3, Colour, 3);
    }
}

// Sizes the bitmap to the mask, as BlendForeground demands, and gives each pixel the font colour
// with a separate draw for each channel.
void TEffectDrawer::FillNoise() {
    TBitmap& Fore = Blend().ForeBmp();
    Fore.SetSize(Mask().Width(), Mask().Height());
    const TColor Colour = Canvas() != nullptr ? ColorToRGB(Canvas()->Font().Color()) : clBlack;
    const uint32_t Range = FEffect->Noise();
    const TRasterView Rows = Fore.View();
    for (int32_t Row = 0; Row < Rows.Height; ++Row) {
        uint8_t* Pixel = Rows.Row(Row);
        for (int32_t X = 0; X < Rows.Width; ++X, Pixel += 3) {
            // Separate statements fix the order of the random draws as red, green, blue, although
            // the bytes are stored blue first.
            const uint8_t Red = WithNoise(GetRValue(Colour), Range);
            const uint8_t Green = WithNoise(GetGValue(Colour), Range);
            const uint8_t Blue = WithNoise(GetBValue(Colour), Range);
            Pixel[0] = Blue;
            Pixel[1] = Green;
            Pixel[2] = Red;
        }
    }
}

// Changes the bitmap in place and neither sizes nor clears it, so a fill must have run before.
void TEffectDrawer::AddNoise(uint32_t Range) {
    TBitmap& Fore = Blend().ForeBmp();
    const TRasterView Rows = Fore.View();
    // Counts the bytes of the pixels alone, so padding at a row's end is not touched and uses up
    // no random draws.
    const int32_t Bytes = Rows.Width * BytesPerPixel(Fore.PixelFormat());
    for (int32_t Row = 0; Row < Rows.Height; ++Row) {
        uint8_t* Byte = Rows.Row(Row);
        for (int32_t I = 0; I < Bytes; ++I)
            Byte[I] = WithNoise(Byte[I], Range);
    }
}

void TEffectDrawer::FillTexture() {
    const TTextTexture& Texture = FEffect->Texture();
    if (Canvas() == nullptr || !Texture.Enabled())
        return;
    // The picture lies on the whole mask; a part shows its piece of it.
    const int32_t Width = FWhole.cx > 0 ? FWhole.cx : Mask().Width();
    const int32_t Height = FWhole.cy > 0 ? FWhole.cy : Mask().Height();
    const TRect Area = FWhole.cx > 0 ? FPart : Rect(0, 0, Width, Height);
    // The picture is placed relative to the whole mask: for a part starting at 200 it is drawn
    // from -200, and the bitmap's edge cuts off what lies outside the part.
    const int32_t Left = -Area.Left, Top = -Area.Top;
    TBitmap& Fore = Blend().ForeBmp();
    Fore.SetSize(Area.Width(), Area.Height());
    TCanvas& Surface = Fore.Canvas();
    // The font colour lies beneath the picture and shows wherever the picture leaves the area
    // uncovered.
    Surface.Brush().SetStyle(bsSolid);
    Surface.Brush().SetColor(Canvas()->Font().Color());
    Surface.FillRect(Rect(0, 0, Area.Width(), Area.Height()));

    const TGraphic* Graphic = Texture.Picture().Graphic();
    if (Graphic == nullptr)
        return;
    switch (Texture.Mode()) {
    case tmTiled:
        TileGraphic(Surface, Rect(Left, Top, Left + Width, Top + Height), Graphic);
        break;
    case tmStretched:
        StretchDrawGraphic(Surface, Rect(Left, Top, Left + Width, Top + Height), Graphic,
                           Surface.Font().Color());
        break;
    case tmCenter:
        // A picture 100 wide on a mask 300 wide starts at 100; one 500 wide starts at -100 and
        // loses both sides equally.
        Surface.Draw(Left + (Width - Graphic->Width()) / 2, Top + (Height - Graphic->Height()) / 2,
                     *Graphic);
        break;
    case tmNormal:
        Surface.Draw(Left, Top, *Graphic);
        break;
    }
}

// The leading :: is needed: without it the name would find this method again and recurse without
// end.
void TEffectDrawer::TileGraphic(TCanvas& Target, const TRect& Area, const TGraphic* Graphic) {
    ::TileGraphic(Target, Area, Graphic);
}
