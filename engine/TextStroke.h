// TTextStroke: a band of a given width along the letters' edge, and the layer
// it draws.
//
// The arithmetic, with c the text's coverage (0 .. 1), d_out the distance from
// an outside pixel to the nearest inside one and d_in the distance from an
// inside pixel to the nearest outside one (centre to centre, exact Euclidean;
// see DistanceTransform.h), W the width in drawn pixels:
//   grown(R)  = 1 inside, else clamp(R + 1 - d_out, 0, 1)   the shape widened by R
//   shrunk(R) = 0 outside, else clamp(d_in - R, 0, 1)       the shape narrowed by R
// The widened shape's corners are round, as a circle of radius R drawn along
// the edge gives them, and its edge is anti-aliased over one pixel.
//   outside: max(grown(W), c) - c + c * a, drawn under the fill (a is the
//            fill's Alpha): the band, and under the letters as much as the fill
//            leaves open, so that no seam of background shows between the two
//            at the letters' anti-aliased edge. With a = 1 the result is the
//            band drawn on top without the seam; with a = 0 the letters are
//            hollow.
//   centre:  the band from shrunk(W / 2) to grown(W / 2), drawn over the fill
//   inside:  c * (1 - shrunk(W)), drawn over the fill
// Every value is rounded to a coverage byte through a table by squared
// distance; the layer is drawn in StrokeColor at StrokeAlpha.
#pragma once

#include "engine/NotifyObject.h"
#include "platform/Color.h"

#include <cstdint>

class TStyleShape;
class TTextMask;

enum TStrokePosition : uint8_t { spOutside, spCentre, spInside };

class TTextStroke : public TEnabledObject {
public:
    static constexpr int32_t MaxWidth = 64;

    explicit TTextStroke(TChangedProc ChangedProc = {});

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetValue(FColor, Value); }
    // 1 to 64 designed pixels.
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t Value);
    TStrokePosition Position() const { return FPosition; }
    void SetPosition(TStrokePosition Value);
    // 0 to 100 percent.
    uint8_t Alpha() const { return FAlpha; }
    void SetAlpha(int32_t Value);

    // How far the stroke reaches out of the letters, in designed pixels.
    int32_t Reach() const;

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextStroke"; }

private:
    TColor FColor = clBlack;
    int32_t FWidth = 3;
    TStrokePosition FPosition = spOutside;
    uint8_t FAlpha = 100;
};

// The stroke's coverage over the shape, Scale times the designed width;
// FillAlpha (0 .. 100) is the fill's, for the outside stroke.
void MakeStrokeLayer(TStyleShape& Shape, const TTextStroke& Stroke, int32_t Scale,
                     uint8_t FillAlpha, TTextMask& Layer);
