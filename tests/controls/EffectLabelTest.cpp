/*
 * Checks where a label puts its text, what size it gives itself and which pixels it shows. The
 * placing and sizing rules are tested first as plain functions with worked numbers. The fixture's
 * tests then paint a real label on a parent of one colour and read single pixels back as blue,
 * green and red. Text is recognised by counting dark pixels rather than by exact shapes, so the
 * checks do not depend on how a font draws its letters.
 */
#include "ControlFixtures.h"

#include "controls/TextPlacement.h"
#include "platform/Graphic.h"
#include "platform/pictures/Picture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The members stand in the order of the bytes in a bitmap's scan line, blue first. Equality and
// the stream operator let the test macros compare pixels and print them.
struct TBgr {
    uint8_t B, G, R;
    friend bool operator==(const TBgr&, const TBgr&) = default;
};
// The casts to int matter: a uint8_t would be written as a character, not as a number.
std::ostream& operator<<(std::ostream& Out, const TBgr& P) {
    return Out << "(" << int(P.B) << "," << int(P.G) << "," << int(P.R) << ")";
}
// Reads three bytes a pixel, so it fits 24-bit bitmaps only. X and Y are not checked against the
// size here.
TBgr PixelAt(const TBitmap& Bitmap, int32_t X, int32_t Y) {
    const uint8_t* P = Bitmap.ScanLine(Y) + X * 3;
    return TBgr{P[0], P[1], P[2]};
}
// System colours such as clBtnFace are names for a colour, not channel values, so they are
// resolved before the channels are taken apart.
TBgr Bgr(TColor Color) {
    const TColor Rgb = ColorToRGB(Color);
    return TBgr{GetBValue(Rgb), GetGValue(Rgb), GetRValue(Rgb)};
}

// A picture with one colour per quadrant: red, green / blue, black.
void QuadrantPicture(TPicture& Picture, int Width, int Height) {
    // The halves are whole-number divisions: at 10 by 10, columns 0 to 4 and rows 0 to 4 are red,
    // while at 30 by 4 the upper half is rows 0 and 1. The format has no alpha, so the picture
    // covers what it is drawn on.
    QImage Image(Width, Height, QImage::Format_RGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y,
                           Y < Height / 2 ? (X < Width / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                          : (X < Width / 2 ? qRgb(0, 0, 255) : qRgb(0, 0, 0)));
    TGraphic Graphic;
    Graphic.SetImage(Image);
    Picture.SetGraphic(&Graphic);
}

class Label : public testing::Test {
protected:
    Label() {
        Subject.SetParent(&Parent);
        Subject.Font().SetName(u"Arial");
        Subject.Font().SetSize(20);
        Subject.Font().SetColor(clBlack);
        // White differs from the parent's clBtnFace, so a pixel tells whether the label's own
        // colour or the parent's is showing.
        Subject.SetColor(clWhite);
    }
    TSolidParent Parent{clBtnFace};
    TCountingLabel Subject;
};

} // namespace

TEST(TextPlacement, PlacesTheBoxByAlignmentAndLayout) {
    struct Case {
        TSize Client, Text;
        int32_t Border;
        TAlignment Alignment;
        TTextLayout Layout;
        TPoint Expected;
    };
    // Centring halves what is left over: (400 - 150) / 2 = 125 and (200 - 40) / 2 = 80. At the
    // right and the bottom the border is taken off as well: 100 - 60 - 5 = 35 and 50 - 20 - 5 =
    // 25.
    const Case Cases[] = {
        {{400, 200}, {150, 40}, 0, taCenter, tlCenter, {125, 80}},
        {{401, 200}, {150, 40}, 0, taCenter, tlTop, {125, 0}}, // 125.5 truncated
        {{100, 200}, {151, 40}, 0, taCenter, tlTop, {-25, 0}}, // -25.5 toward zero
        {{100, 50}, {60, 20}, 5, taRightJustify, tlBottom, {35, 25}},
        {{100, 50}, {60, 20}, 5, taCenter, tlCenter, {20, 15}}, // the border plays no part
        {{90, 30}, {80, 20}, 5, taLeftJustify, tlTop, {5, 5}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(PlaceText(C.Client, C.Text, C.Border, C.Alignment, C.Layout), C.Expected)
            << C.Client.cx << "x" << C.Client.cy;
}

TEST(TextPlacement, AutoSizeFollowsTheTextWhereTheAlignmentAllows) {
    // The text with its border on both sides needs 80 + 2 * 5 = 90 by 20 + 2 * 5 = 30. A side that
    // the alignment stretches keeps the client's measure, so alTop keeps the width of 300 and
    // takes only the height of 30.
    const TSize Client{300, 100}, Text{80, 20};
    EXPECT_EQ(AutoSizedClient(Client, Text, 5, alNone), (TSize{90, 30}));
    EXPECT_EQ(AutoSizedClient(Client, Text, 5, alTop), (TSize{300, 30}));
    EXPECT_EQ(AutoSizedClient(Client, Text, 5, alBottom), (TSize{300, 30}));
    EXPECT_EQ(AutoSizedClient(Client, Text, 5, alLeft), (TSize{90, 100}));
    EXPECT_EQ(AutoSizedClient(Client, Text, 5, alRight), (TSize{90, 100}));
    EXPECT_EQ(AutoSizedClient(Client, Text, 5, alClient), Client);
    EXPECT_EQ(AutoSizedClient(Client, Text, 5, alCustom), Client);
}

TEST_F(Label, ALabelAtItsDefaultsSizesItselfAtItsFirstPaint) {
    EXPECT_EQ(Subject.Width(), 46);
    EXPECT_EQ(Subject.Height(), 12);
    Subject.SetCaption(u"Tessavane");
    Subject.SetBorder(4);
    Subject.PaintControl();
    const TSize Text = Subject.Drawer().TextExtent(u"Tessavane"); // in the font it drew with
    EXPECT_EQ(Subject.Width(), Text.cx + 8);
    EXPECT_EQ(Subject.Height(), Text.cy + 8);
    EXPECT_EQ(Subject.DisplayedPixels().Width(), Subject.Width());

    Subject.SetAlign(alTop);
    // No paint follows: the label is ready by now, so new bounds are enough to make it fit its
    // height to the text again, in place of the 10 asked for. The width belongs to the alignment
    // and stays at 300.
    Subject.SetBounds(0, 0, 300, 10);
    EXPECT_EQ(Subject.Width(), 300);
    EXPECT_EQ(Subject.Height(), Text.cy + 8);
    Subject.SetAlign(alClient);
    Subject.SetAutoSize(false);
    Subject.SetBounds(0, 0, 300, 200);
    EXPECT_EQ(Subject.Height(), 200);
}

TEST_F(Label, OpaqueBufferHoldsColourAndTextAndEveryPaintShowsIt) {
    Subject.SetAutoSize(false);
    Subject.SetAlign(alClient);
    Subject.SetBounds(1, 1, 200, 60);
    Subject.SetCaption(u"Tessavane");
    Subject.Effect().SetAlignment(taCenter);
    Subject.Effect().SetLayout(tlCenter);
    const TBitmap& Shown = Subject.DisplayedPixels();
    ASSERT_EQ(Shown.Width(), 200);
    ASSERT_EQ(Shown.Height(), 60);
    EXPECT_EQ(PixelAt(Shown, 0, 0), Bgr(clWhite));
    EXPECT_EQ(PixelAt(Shown, 199, 59), Bgr(clWhite));
    int Dark = 0;
    // Row 30 is the middle of the 60 rows, where the centred text must cross it. The corners
    // checked above lie outside the text and show the bare colour.
    for (int32_t X = 0; X < 200; ++X)
        Dark += PixelAt(Shown, X, 30).G < 100;
    EXPECT_GT(Dark, 10);
    for (int32_t Y = 0; Y < 60; ++Y)
        for (int32_t X = 0; X < 200; ++X)
            ASSERT_EQ(PixelAt(Shown, X, Y), PixelAt(Subject.Buffer(), X, Y));
}

TEST_F(Label, OpaqueBackgroundPictureInEachMode) {
    Subject.SetAutoSize(false);
    Subject.SetBounds(0, 0, 25, 20);
    Subject.SetColor(clYellow);
    struct Case {
        TBackGroundMode Mode;
        int PictureWidth, PictureHeight;
        TPoint At;
        TBgr Expected;
    };
    const TBgr Red{0, 0, 255}, Green{0, 255, 0}, Blue{255, 0, 0}, Black{0, 0, 0};
    // Tiles repeat every 10 pixels, so 22,17 is the picture's 2,7, in the blue quadrant. The
    // centred 30 by 4 picture starts at (25 - 30) / 2 = -2 and (20 - 4) / 2 = 8: point 24,10 is
    // its column 26 and row 2, black, while row 2 of the label lies above it and stays yellow.
    const Case Cases[] = {
        {bmNormal, 10, 10, {2, 2}, Red},
        {bmNormal, 10, 10, {7, 2}, Green},
        {bmNormal, 10, 10, {20, 15}, Bgr(clYellow)}, // where the picture does not reach
        {bmTiled, 10, 10, {12, 2}, Red},
        {bmTiled, 10, 10, {22, 17}, Blue},
        {bmCenter, 30, 4, {0, 8}, Red}, // placed at x = -2: its third column shows
        {bmCenter, 30, 4, {24, 10}, Black},
        {bmCenter, 30, 4, {5, 2}, Bgr(clYellow)},
        {bmStretched, 10, 10, {1, 1}, Red},
        {bmStretched, 10, 10, {23, 18}, Black},
    };
    for (const Case& C : Cases) {
        // One label serves all the cases, so picture and mode are both set again before each
        // paint.
        QuadrantPicture(Subject.Effect().BackGround(), C.PictureWidth, C.PictureHeight);
        Subject.Effect().SetBackGroundMode(C.Mode);
        Subject.PaintControl();
        EXPECT_EQ(PixelAt(Subject.DisplayedPixels(), C.At.X, C.At.Y), C.Expected)
            << int(C.Mode) << " at " << C.At.X << "," << C.At.Y;
    }
}

TEST_F(Label, ChangingOnlyTheModeOfAnEmptyBackgroundRendersTheSameBuffer) {
    Subject.SetCaption(u"Tessavane");
    Subject.PaintControl();
    // The deep copy keeps the old pixels apart from the buffer, which the next rebuild may draw
    // into again.
    const QImage Before = Subject.Buffer().Image().copy();
    const int Rebuilds = Subject.Rebuilds;
    Subject.Effect().SetBackGroundMode(bmTiled);
    // The rebuild has to happen, or the comparison of the two images would prove nothing.
    EXPECT_EQ(Subject.Rebuilds, Rebuilds + 1);
    EXPECT_EQ(Subject.Buffer().Image(), Before);
}

TEST_F(Label, TransparentLabelDrawsOverItsParentAtEveryPaint) {
    Subject.SetAutoSize(false);
    Subject.SetBounds(1, 1, 200, 60);
    // The colour and the picture are set so that their absence can be seen: in a transparent label
    // neither may reach the screen.
    Subject.SetColor(clYellow);
    QuadrantPicture(Subject.Effect().BackGround(), 10, 10);
    Subject.Effect().SetTransparent(true);
    Subject.PaintControl();
    const TBitmap& Shown = Subject.DisplayedPixels();
    EXPECT_EQ(PixelAt(Shown, 0, 0), Bgr(clBtnFace)); // neither colour nor picture
    EXPECT_EQ(PixelAt(Shown, 199, 59), Bgr(clBtnFace));

    Subject.SetCaption(u"Tessavane");
    // Taken after the caption is set, so that a drawing caused by the change itself is not counted
    // with the two paints.
    const int Draws = Subject.Draws;
    Subject.PaintControl();
    Subject.PaintControl();
    EXPECT_EQ(Subject.Draws, Draws + 2);
    int Dark = 0, Tinted = 0;
    for (int32_t Y = 0; Y < 60; ++Y)
        for (int32_t X = 0; X < 200; ++X) {
            const TBgr P = PixelAt(Shown, X, Y);
            Dark += P.G < 60;
            Tinted += P.G > 60 && P.G < 240; // edges blended with the window colour
            // Blue equals green in the grey parent, in black text and in blends of the two. The
            // label's yellow has no blue but full green, so a trace of it at any pixel would fail
            // here.
            ASSERT_EQ(P.B, P.G);
        }
    EXPECT_GT(Dark, 20);
    EXPECT_GT(Tinted, 5);
}
