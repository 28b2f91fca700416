// TDrawnPart: how little of a text's mask is enough to draw what a visible
// rectangle of the target shows, exactly as drawing the whole mask would.
//
// Every step after the text is rendered reads pixels only within a known
// reach: the outline 2 x Scale, the blurs two pixels a pass, the styles the
// distances up to their width or size plus the softening and the slope that
// read them, the inner shadow its offset and size. So the mask is rendered
// over the visible part grown by those reaches, and each step is exact where
// the next one reads. The styles' distances are propagated from edge to edge
// and are therefore given a wide margin, three times their reach, so that the
// cut edge of the part never offers a nearer edge than the true one.
//
// Noise and spray draw one random sequence over the whole mask, a stretched
// texture is smoothed over the whole size, and a rotated or arced text is
// placed through floating-point turns: those are always drawn whole.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>

class TTextEffect;

struct TDrawnPart {
    // The part of the mask as drawn (mirrors applied), in its coordinates.
    TRect Mask;
    // The same part before the mirrors: what is rendered.
    TRect Rendered;
    // The part of the styles' shape (the mask with StyleMargin on every
    // side), in the shape's coordinates; empty without styles.
    TRect Shape;
};

// The part of a Whole-sized mask that Visible (in the target's coordinates)
// needs, the text's mask drawn at TextAt and the shadow's at ShadowAt; none
// when the whole mask is needed or the effects cannot be drawn in part.
std::optional<TDrawnPart> NeededPart(const TTextEffect& Effect, int32_t Scale, int32_t StyleMargin,
                                     TSize Whole, TPoint TextAt, TPoint ShadowAt,
                                     const TRect& Visible);
