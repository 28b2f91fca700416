// TTextStroke: a band of a given width along the letters' edge, and the layer
// it draws.
//
// The arithmetic, with c the text's coverage (0 .. 1, 254 counting as full)
// and s the signed distance from a pixel's centre to the letters' edge
// (sub-pixel, negative inside; see EdgeDistance.h), W the width in drawn
// pixels:
//   grown(R)  = cover(s - R)   the shape widened by R
//   shrunk(R) = cover(s + R)   the shape narrowed by R
// each the coverage of a pixel by a straight edge at that distance, its
// normal along the distances' gradient (EdgeCoverage), so the band's edges
// are anti-aliased as a true edge at that angle is wherever they fall; on a
// ridge between two edges, where the gradient holds no direction, the ramp is
// one pixel wide. The widened shape's corners are round, as a circle of
// radius R drawn along the edge gives them.
//   outside: max(grown(W), c) - c + c * a, drawn under the fill (a is the
//            fill's Alpha): the band, and under the letters as much as the fill
//            leaves open, so that no seam of background shows between the two
//            at the letters' anti-aliased edge. With a = 1 the result is the
//            band drawn on top without the seam; with a = 0 the letters are
//            hollow.
//   centre:  max(grown(W / 2), c) - shrunk(W / 2), drawn over the fill
//   inside:  c * (1 - shrunk(W)), drawn over the fill
// grown and shrunk are rounded to coverage bytes, and the layer is drawn in
// StrokeColor at StrokeAlpha.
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
