// Drawing only the part of a text that reaches the target: for every effect,
// style, mirror, layout, quality and scale, the pixels a small target shows
// are byte for byte those of the same place in a whole drawing.
#include "MaskFixtures.h"

#include "engine/DrawnPart.h"
#include "engine/EffectDrawer.h"
#include "engine/Random.h"
#include "platform/Graphic.h"
#include "platform/pictures/Picture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A background that differs from pixel to pixel, so that a drawing over it
// (the transparent label's way) shows where it blends.
void FillVaried(TBitmap& Bitmap, int32_t Width, int32_t Height, TPoint From = {}) {
    // From is the place of this bitmap within a larger one, and shifts the pattern by that much. A
    // window whose left edge is at 30 starts with a first byte of 30 * 7 = 210, the same as column
    // 30 of the whole, so backgrounds agree before any text is drawn.
    FillBitmap(Bitmap, Width, Height, clWhite);
    for (int32_t Y = 0; Y < Height; ++Y) {
        uint8_t* Row = Bitmap.ScanLine(Y);
        for (int32_t X = 0; X < Width; ++X) {
            Row[X * 3] = uint8_t((X + From.X) * 7);
            Row[X * 3 + 1] = uint8_t((Y + From.Y) * 5);
            // Stays within 200 to 249, while the other two bytes wrap around at 256.
            Row[X * 3 + 2] = uint8_t(200 + (X + From.X + Y + From.Y) % 50);
        }
    }
}

// A small picture with see-through stripes, to tile and place.
void SetTexture(TTextEffect& Effect, TTextureMode Mode) {
    QImage Image(13, 9, QImage::Format_ARGB32);
    // Columns 0, 4, 8 and 12 are see-through. As 13 is no multiple of 4, two such columns meet
    // where tiles join, and with colours that change along both axes a tile started at the wrong
    // place shows up. The largest values, 20 * 12 = 240 and 25 * 8 = 200, still fit a byte.
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Image.setPixel(X, Y, qRgba(20 * X, 25 * Y, 90, X % 4 == 0 ? 60 : 255));
    TGraphic Graphic;
    Graphic.SetImage(Image);
    Effect.Texture().Picture().SetGraphic(&Graphic);
    Effect.Texture().SetEnabled(true);
    Effect.Texture().SetMode(Mode);
}

struct TCase {
    const char* Name;
    // Takes the canvas as well as the effect because the font styles and the brush belong to the
    // canvas.
    std::function<void(TTextEffect&, TCanvas&)> Set;
    bool InPart = true; // false: always drawn whole
    const char16_t* Text = u"Marble Hall of Tessavane, the Marble Hall";
};

// The stroke and glow reach outside the letters while the inner shadow works within them, so a cut
// part has to be right on both sides of the edge.
void AllStyles(TTextEffect& Effect) {
    Effect.Stroke().SetEnabled(true);
    Effect.Stroke().SetWidth(3);
    Effect.Glow().SetEnabled(true);
    Effect.Glow().SetSize(6);
    Effect.InnerShadow().SetEnabled(true);
    Effect.Bevel().SetEnabled(true);
}

// Both tests run over this table. An entry states only what differs from the common set-up, and is
// applied to a new drawer each time, so entries do not affect one another.
const TCase Cases[] = {
    {"plain", [](TTextEffect&, TCanvas&) {}},
    {"outline", [](TTextEffect& E, TCanvas&) { E.SetOutline(true); }},
    {"blur", [](TTextEffect& E, TCanvas&) { E.SetBlur(60); }},
    {"alpha", [](TTextEffect& E, TCanvas&) { E.SetAlpha(45); }},
    {"shadow blurred",
     [](TTextEffect& E, TCanvas&) {
         E.Shadow().SetEnabled(true);
         E.Shadow().SetBlur(80);
         E.Shadow().SetOffsetX(7);
         E.Shadow().SetOffsetY(4);
     }},
    {"shadow up left",
     [](TTextEffect& E, TCanvas&) {
         // With negative offsets the shadow in a window comes from letters 9 pixels further right
         // and 3 further down, which may lie outside the window themselves.
         E.Shadow().SetEnabled(true);
         E.Shadow().SetOffsetX(-9);
         E.Shadow().SetOffsetY(-3);
         E.SetOutline(true);
     }},
    {"gradient across",
     [](TTextEffect& E, TCanvas&) {
         E.Gradual().SetEnabled(true);
         E.Gradual().SetStyle(gsCenterToLR);
     }},
    {"gradient down",
     [](TTextEffect& E, TCanvas&) {
         E.Gradual().SetEnabled(true);
         E.Gradual().SetStyle(gsTopToBottom);
     }},
    {"texture tiled", [](TTextEffect& E, TCanvas&) { SetTexture(E, tmTiled); }},
    {"texture normal", [](TTextEffect& E, TCanvas&) { SetTexture(E, tmNormal); }},
    {"texture centred", [](TTextEffect& E, TCanvas&) { SetTexture(E, tmCenter); }},
    {"stroke outside",
     [](TTextEffect& E, TCanvas&) {
         E.Stroke().SetEnabled(true);
         E.Stroke().SetWidth(5);
         E.SetAlpha(70);
     }},
    {"stroke centre",
     [](TTextEffect& E, TCanvas&) {
         E.Stroke().SetEnabled(true);
         E.Stroke().SetPosition(spCentre);
     }},
    {"stroke inside",
     [](TTextEffect& E, TCanvas&) {
         E.Stroke().SetEnabled(true);
         E.Stroke().SetPosition(spInside);
     }},
    {"glow",
     [](TTextEffect& E, TCanvas&) {
         // A glow reaches into a window from letters beyond its border, so the part drawn has to
         // be larger than what is visible.
         E.Glow().SetEnabled(true);
         E.Glow().SetSize(9);
         E.Glow().SetSpread(30);
     }},
    {"inner shadow",
     [](TTextEffect& E, TCanvas&) {
         E.InnerShadow().SetEnabled(true);
         E.InnerShadow().SetOffsetX(-4);
         E.InnerShadow().SetSize(5);
     }},
    {"inner bevel", [](TTextEffect& E, TCanvas&) { E.Bevel().SetEnabled(true); }},
    {"outer chisel bevel",
     [](TTextEffect& E, TCanvas&) {
         E.Bevel().SetEnabled(true);
         E.Bevel().SetKind(bkOuterBevel);
         E.Bevel().SetTechnique(btChiselHard);
     }},
    {"pillow emboss",
     [](TTextEffect& E, TCanvas&) {
         E.Bevel().SetEnabled(true);
         E.Bevel().SetKind(bkPillowEmboss);
         E.Bevel().SetSize(8);
     }},
    {"every style over texture, gradient and shadow",
     [](TTextEffect& E, TCanvas&) {
         AllStyles(E);
         SetTexture(E, tmTiled);
         E.Gradual().SetEnabled(true);
         E.Shadow().SetEnabled(true);
         E.Shadow().SetBlur(30);
         E.SetBlur(20);
     }},
    {"mirrored both ways with styles",
     [](TTextEffect& E, TCanvas&) {
         // Mirrored across, the left of the target shows the end of the text, so the part to draw
         // has to be found on the opposite side.
         AllStyles(E);
         E.SetHorzMirror(true);
         E.SetVertMirror(true);
         E.Gradual().SetEnabled(true);
         E.Shadow().SetEnabled(true);
         E.Shadow().SetOffsetX(6);
     }},
    {"mirrored across, outlined",
     [](TTextEffect& E, TCanvas&) {
         E.SetHorzMirror(true);
         E.SetOutline(true);
         SetTexture(E, tmNormal);
     }},
    {"lines aligned right, spaced",
     [](TTextEffect& E, TCanvas&) {
         // Where a right-aligned line starts depends on the widest line, even when a window shows
         // only a piece of the short one. Measuring the cut part alone would shift it.
         E.LineLayout().SetAlign(laRight);
         E.LineLayout().SetLetterSpacing(20);
         E.LineLayout().SetLineSpacing(140);
         E.Stroke().SetEnabled(true);
     },
     true, u"Marble Hall\nof\nTessavane, all the way down"},
    {"lines aligned left with a glow",
     [](TTextEffect& E, TCanvas&) {
         E.LineLayout().SetAlign(laLeft);
         E.Glow().SetEnabled(true);
     },
     true, u"Marble\nHall of Tessavane, the Marble Hall"},
    {"underlined, struck out, bold italic",
     [](TTextEffect& E, TCanvas& C) {
         C.Font().SetStyle(TFontStyles{fsUnderline, fsStrikeOut, fsBold, fsItalic});
         E.Stroke().SetEnabled(true);
     }},
    {"on a solid brush",
     [](TTextEffect& E, TCanvas& C) {
         // Replaces the clear brush that the pixel test sets before it applies the case, so there
         // the text is drawn with a solid brush over the varied background.
         C.Brush().SetStyle(bsSolid);
         C.Brush().SetColor(TColor(0x203040));
         E.Shadow().SetEnabled(true);
     }},
    // Drawn whole: the part would not be the same.
    {"rotated", [](TTextEffect& E, TCanvas&) { E.SetAngle(20); }, false},
    {"on an arc", [](TTextEffect& E, TCanvas&) { E.LineLayout().SetArc(90); }, false},
    {"noise", [](TTextEffect& E, TCanvas&) { E.SetNoise(40); }, false},
    {"spray", [](TTextEffect& E, TCanvas&) { E.SetSpray(3); }, false},
    {"texture stretched", [](TTextEffect& E, TCanvas&) { SetTexture(E, tmStretched); }, false},
};

} // namespace

TEST(DrawnPart, APartDrawnEqualsTheSamePlaceOfTheWholeDrawing) {
    for (const TCase& Case : Cases)
        for (const int32_t Scale : {1, 2})
            for (const TAAQuality Quality : {aqNormal, aqBest}) {
                // Leaves three pairs for each case: scale 1 at both qualities, and scale 2 at
                // normal quality.
                if (Scale == 2 && Quality == aqBest)
                    continue;
                const std::string Name = std::string(Case.Name) + " at scale " +
                                         std::to_string(Scale) + ", quality " +
                                         std::to_string(int(Quality));
                // Each drawing gets a drawer of its own, set up alike.
                const auto Draw = [&](TBitmap& Target, TPoint At) {
                    TEffectDrawer Drawer(&Target.Canvas());
                    TCanvas& Canvas = Target.Canvas();
                    // These settings come before Case.Set so that a case can override them, as the
                    // solid brush and the font styles do.
                    Canvas.Brush().SetStyle(bsClear);
                    Canvas.Font().SetName(u"Arial");
                    Canvas.Font().SetSize(15 * Scale);
                    Canvas.Font().SetColor(TColor(0x1060C0));
                    Drawer.SetScale(Scale);
                    Drawer.SetQuality(Quality);
                    Case.Set(Drawer.Effect(), Canvas);
                    const TSize Extent = Drawer.TextExtent(Case.Text);
                    // An unsized bitmap such as Probe has width 0. The extent is needed first,
                    // because the size of the whole drawing and of its windows depends on it.
                    if (Target.Width() == 0)
                        return Extent; // measured only
                    SetRandSeed(0);    // noise and spray from the same sequence
                    Drawer.TextOut(At.X, At.Y, Case.Text);
                    return Extent;
                };
                TBitmap Probe;
                Probe.SetPixelFormat(pf24bit);
                const TSize Extent = Draw(Probe, {});
                // Makes Third at least 30, so that the windows cut from the text are of a useful
                // width.
                ASSERT_GT(Extent.cx, 90) << Name;
                // Space on every side of the text for what shadows, strokes and glows draw outside
                // its extent.
                const int32_t Room = 20;
                TBitmap Whole;
                FillVaried(Whole, Extent.cx + 2 * Room, Extent.cy + 2 * Room);
                Draw(Whole, TPoint{Room, Room});

                // Targets cutting the text at the left, in the middle (also
                // from above and below), at the right and beside it.
                const int32_t Third = Extent.cx / 3;
                // For an extent of 120 x 20, Whole is 160 x 60 and Third is 40. The windows then
                // span columns 0 to 60, 60 to 100 (rows 26 to 32), 93 to 160, and 155 to 160. The
                // third overlaps the second by 7 columns, and the last begins 15 past the text,
                // where only effects can reach.
                const TRect Windows[] = {
                    Bounds(0, 0, Room + Third, Whole.Height()),
                    Bounds(Room + Third, Room + Extent.cy / 3, Third, Extent.cy / 3),
                    Bounds(Room + 2 * Third - 7, 0, Whole.Width() - (Room + 2 * Third - 7),
                           Whole.Height()),
                    Bounds(Whole.Width() - 5, 0, 5, Whole.Height()),
                };
                for (const TRect& Window : Windows) {
                    TBitmap Part;
                    FillVaried(Part, Window.Width(), Window.Height(),
                               TPoint{Window.Left, Window.Top});
                    // Moves the text so that it lies in the window as it does in Whole. For a
                    // window starting at column 60 it is drawn at 20 - 60 = -40, mostly off the
                    // target.
                    Draw(Part, TPoint{Room - Window.Left, Room - Window.Top});
                    // Counting first gives one message for a window instead of one for each pixel.
                    // The comparison is exact, with no tolerance for rounding.
                    int32_t Differing = 0;
                    for (int32_t Y = 0; Y < Part.Height(); ++Y)
                        for (int32_t X = 0; X < Part.Width(); ++X)
                            Differing += PixelAt(Part, X, Y) !=
                                         PixelAt(Whole, X + Window.Left, Y + Window.Top);
                    EXPECT_EQ(Differing, 0)
                        << Name << ", the window at " << Window.Left << "," << Window.Top;
                }
            }
}

// The pixel comparison would also pass if everything were drawn whole, so the decision itself is
// tested here, against InPart.
TEST(DrawnPart, OnlyEffectsThatCanBeCutAreDrawnInPart) {
    for (const TCase& Case : Cases) {
        TBitmap Target;
        FillBitmap(Target, 60, 30, clWhite);
        TEffectDrawer Drawer(&Target.Canvas());
        Target.Canvas().Font().SetName(u"Arial");
        Target.Canvas().Font().SetSize(15);
        Case.Set(Drawer.Effect(), Target.Canvas());
        const TSize Whole = Drawer.Mask().MeasureText(Case.Text);
        const TRect Visible = Rect(0, 0, 60, 30);
        // At -130 the 60 pixel wide target shows columns 130 to 190 of the text, cutting it on the
        // left, and on the right if it is longer. An empty result means that the text is to be
        // drawn whole.
        const std::optional<TDrawnPart> Part =
            NeededPart(Drawer.Effect(), 1, Drawer.StyleMargin(), Whole, TPoint{-130, -5},
                       TPoint{-130, -5}, Visible);
        EXPECT_EQ(Part.has_value(), Case.InPart) << Case.Name;
        if (Part) {
            // A part as wide as the text would save nothing. Only the width is checked, since the
            // target is cut mainly across.
            EXPECT_LT(Part->Mask.Width(), Whole.cx) << Case.Name;
        }
        // A target that shows all of the text draws it whole.
        EXPECT_FALSE(NeededPart(Drawer.Effect(), 1, Drawer.StyleMargin(), Whole, TPoint{0, 0},
                                TPoint{0, 0}, Rect(0, 0, Whole.cx, Whole.cy)))
            << Case.Name;
    }
}
