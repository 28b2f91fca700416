/*
 * Works backwards from the rectangle that will be seen to the mask pixels that must be rendered
 * for it. The visible area is brought into mask coordinates, then widened for the styles, the
 * blur, the shadow and the outline, the reverse of the order in which they are drawn. Each widened
 * area is clipped to the mask, or for the styles to the mask plus its margin. An empty optional
 * tells the caller to draw the whole mask.
 */
#include "engine/DrawnPart.h"

#include "engine/TextEffect.h"

#include <algorithm>
#include <cstdlib>

namespace {

TRect Grown(const TRect& Area, int32_t By) {
    return Rect(Area.Left - By, Area.Top - By, Area.Right + By, Area.Bottom + By);
}

TRect Moved(const TRect& Area, TPoint By) {
    return Rect(Area.Left + By.X, Area.Top + By.Y, Area.Right + By.X, Area.Bottom + By.Y);
}

TRect Common(const TRect& A, const TRect& B) {
    const TRect Both = Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top),
                            std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
    // Areas that don't meet give crossed edges, such as Left 10 and Right 5; these become a plain
    // empty rectangle.
    return Both.IsEmpty() ? TRect{} : Both;
}

TRect Joined(const TRect& A, const TRect& B) {
    // An empty area must not count, or its coordinates would stretch the bounding box towards
    // them.
    if (A.IsEmpty())
        return B;
    if (B.IsEmpty())
        return A;
    return Rect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                std::max(A.Bottom, B.Bottom));
}

// How far beyond a pixel of the styles' shape its layers read the coverage.
int32_t StyleReach(const TTextEffect& Effect, int32_t Scale) {
    int32_t Reach = 0;
    int32_t Measured = 0; // the furthest distance to the edge that matters
    if (Effect.Stroke().Enabled())
        Measured = std::max(Measured, Effect.Stroke().Width());
    if (Effect.Glow().Enabled())
        Measured = std::max(Measured, Effect.Glow().Size());
    if (Effect.Bevel().Enabled())
        Measured = std::max(Measured, Effect.Bevel().Size());
    if (Effect.Stroke().Enabled() || Effect.Glow().Enabled() || Effect.Bevel().Enabled()) {
        // With a stroke of width 3 as the only style and Scale 2, Distance is 10 and Reach is 1 +
        // 30 + 16 = 47.
        const int32_t Distance = Measured * Scale + 4;
        // The stroke's slope and the bevel's reads one pixel about; the
        // bevel's heights are softened first.
        int32_t Local = 1;
        if (Effect.Bevel().Enabled())
            Local += BevelSoftness(Effect.Bevel().Technique(), Effect.Bevel().Size() * Scale) + 1;
        Reach = Local + 3 * Distance + 16;
    }
    const TTextInnerShadow& Inner = Effect.InnerShadow();
    // The larger reach covers both, so the two are not added.
    if (Inner.Enabled())
        Reach = std::max(Reach,
                         Scale * (std::max(std::abs(Inner.OffsetX()), std::abs(Inner.OffsetY())) +
                                  Inner.Size()) +
                             2);
    return Reach;
}

} // namespace

std::optional<TDrawnPart> NeededPart(const TTextEffect& Effect, int32_t Scale, int32_t StyleMargin,
                                     TSize Whole, TPoint TextAt, TPoint ShadowAt,
                                     const TRect& Visible) {
    const bool Stretched = Effect.Texture().Enabled() && Effect.Texture().Mode() == tmStretched;
    if (Effect.Angle() != 0 || Effect.LineLayout().Block().Arc != 0 || Effect.Noise() > 0 ||
        Effect.Spray() > 0 || Stretched)
        return std::nullopt;
    const TRect MaskArea = Rect(0, 0, std::max(Whole.cx, 0), std::max(Whole.cy, 0));
    const TRect ForText = Moved(Visible, TPoint{-TextAt.X, -TextAt.Y});
    // The blur's pass count grows with the square of the scale: Scale 3 gives 9 passes, a reach of
    // 18 pixels.
    const int32_t Passes = std::max(Scale * Scale, 1);

    TDrawnPart Part;
    // Where the fill and the styles must be exact, after the blur.
    TRect Blurred = Common(ForText, MaskArea);
    if (StyleMargin > 0) {
        const TRect Around = Grown(MaskArea, StyleMargin);
        const TRect Shape = Common(Grown(ForText, StyleReach(Effect, Scale)), Around);
        // Shape may start at -StyleMargin in mask coordinates; the move makes that 0.
        Part.Shape = Moved(Shape, TPoint{StyleMargin, StyleMargin});
        // The styles read blurred coverage over all of Shape, so the blur must be exact there too.
        Blurred = Common(Shape, MaskArea);
    }
    TRect Before = Effect.Blur() > 0 ? Common(Grown(Blurred, 2 * Passes), MaskArea) : Blurred;
    if (Effect.Shadow().Enabled()) {
        const TRect ForShadow = Moved(Visible, TPoint{-ShadowAt.X, -ShadowAt.Y});
        const int32_t Blur = Effect.Shadow().Blur() > 0 ? 2 * Passes : 0;
        // Text and shadow share one mask, so the part is the box around both needs.
        Before = Joined(Before, Common(Grown(ForShadow, Blur), MaskArea));
    }
    // The outline leaves its reach at the border as it was.
    Part.Mask = Effect.Outline() ? Common(Grown(Before, 2 * Scale + 1), MaskArea) : Before;
    if (Part.Mask == MaskArea)
        return std::nullopt;
    Part.Rendered = Part.Mask;
    // Mirroring swaps the edges: in a mask 100 wide, columns 10 to 30 come from 70 to 90.
    if (Effect.HorzMirror())
        Part.Rendered = Rect(MaskArea.Right - Part.Mask.Right, Part.Rendered.Top,
                             MaskArea.Right - Part.Mask.Left, Part.Rendered.Bottom);
    if (Effect.VertMirror())
        Part.Rendered = Rect(Part.Rendered.Left, MaskArea.Bottom - Part.Mask.Bottom,
                             Part.Rendered.Right, MaskArea.Bottom - Part.Mask.Top);
    return Part;
}
