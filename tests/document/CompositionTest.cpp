/*
 * Checks how a design of several layers is read from text, written back and drawn. Most of the
 * reading tests start from one badge text, sometimes with lines added or a piece replaced, and
 * compare the design, the notes or the refusal that results. The rules for placing and shrinking
 * are tested as plain functions with small numbers. Several drawing tests render the same content
 * in two ways and compare the pixels, so they need no stored pictures.
 */
#include "document/Composition.h"
#include "document/Design.h"
#include "document/DesignKeys.h"
#include "document/DesignRendering.h"
#include "engine/Random.h"
#include "platform/files/IniFile.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A badge: the design's own text placed in a box, a text above it and a
// picture above that.
const char* const Badge = "[text]\n"
                          "Text=Ada Lovelace\n"
                          "[font]\n"
                          "Size=30\n"
                          "[canvas]\n"
                          "Width=400\n"
                          "Height=200\n"
                          "[layers]\n"
                          "Count=2\n"
                          "[layer1]\n"
                          "Y=60\n"
                          "BoxWidth=300\n"
                          "Shrink=1\n"
                          "[layer2]\n"
                          "Kind=text\n"
                          "Anchor=bottom-left\n"
                          "X=10\n"
                          "Y=190\n"
                          "[layer2.text]\n"
                          "Text=Analytical Engines\n"
                          "[layer2.font]\n"
                          "Size=900\n"
                          "Bold=1\n"
                          "[layer3]\n"
                          "Kind=picture\n"
                          "Image=logo.png\n"
                          "Anchor=top-right\n"
                          "X=390\n"
                          "Y=10\n"
                          "Width=64\n"
                          "Fit=cover\n"
                          "Shape=circle\n";

TIniFile IniOf(const std::string& Text) {
    TIniFile Ini;
    Ini.LoadFromText(FromUtf8(Text));
    return Ini;
}

// The name passed here is the one that refusals begin with, which is why the expected messages
// start with badge.tvn. The lines they give count from the top of Badge, so adding a line to it
// shifts them.
TDesign Composition(const std::string& Text, std::vector<TDesignNote>* Notes = nullptr) {
    TIniFile Ini = IniOf(Text);
    return TDesign::ReadComposition(Ini, "badge.tvn", Notes);
}

// Replaces the first place only. If From is missing, the test fails and the text comes back
// unchanged, so a case that no longer matches Badge cannot pass unnoticed.
std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
    const size_t At = Text.find(From);
    EXPECT_NE(At, std::string::npos) << From;
    return At == std::string::npos ? Text : Text.replace(At, From.size(), To);
}

} // namespace

TEST(Composition, ReadsEachLayerWithItsOwnDefaultsAndLines) {
    std::vector<TDesignNote> Notes;
    const TDesign Design = Composition(Badge, &Notes);
    EXPECT_TRUE(Design.IsComposition());
    EXPECT_EQ(Design.CanvasWidth, 400);
    EXPECT_EQ(Design.Text, u"Ada Lovelace");
    // The file gives layer 1 a Y but no X, so X keeps the value that stands for centred.
    EXPECT_EQ(Design.X, TDesign::Centred);
    EXPECT_EQ(Design.Y, 60);
    EXPECT_TRUE(Design.Shrink);
    // Count and Layers leave out the first layer, which is the design itself. Count=2 therefore
    // means three layers, and the file's layer2 is Layers[0].
    ASSERT_EQ(Design.Layers.size(), 2u);
    const TDesign& Company = Design.Layers[0];
    EXPECT_EQ(Company.Text, u"Analytical Engines");
    EXPECT_EQ(Company.Anchor, anBottomLeft);
    EXPECT_TRUE(Company.Bold);
    EXPECT_EQ(Company.Font, TDesign{}.Font); // today's default, not layer 1's
    EXPECT_EQ(Company.Size, 200);            // limited, and said at its own line
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0].Line, 22);
    EXPECT_EQ(Notes[0].Text, "Size=900 is out of range (1 to 200); 200 used");
    const TDesign& Logo = Design.Layers[1];
    // Words in the file become numbers in the design: picture, cover and circle each read as 1.
    EXPECT_EQ(Logo.Kind, 1);
    EXPECT_EQ(Logo.Picture, u"logo.png");
    EXPECT_EQ(Logo.Image, u""); // the texture's Image is another key
    EXPECT_EQ(Logo.PictureWidth, 64);
    EXPECT_EQ(Logo.Fit, 1);
    EXPECT_EQ(Logo.Shape, 1);
}

// Each layer's reading says what is wrong in its own sections, once, by the
// names the file gives them.
TEST(Composition, EachLayerSaysItsOwnMistakesOnce) {
    std::vector<TDesignNote> Notes;
    Composition(std::string(Badge) + "[layer2.font]\nSize=3\n[layer3.fnt]\nSize=3\n"
                                     "[layer2]\nSzie=4\n",
                &Notes);
    std::vector<std::string> Said;
    for (const TDesignNote& Note : Notes)
        Said.push_back(std::to_string(Note.Line) + ": " + Note.Text);
    // Badge has 32 lines, so the added ones start at 33. A repeated section is named once and its
    // keys are passed over: neither its Size=3 nor the misspelt Szie gets a note. The unknown
    // section is likewise reported without its keys.
    EXPECT_EQ(Said, (std::vector<std::string>{
                        "22: Size=900 is out of range (1 to 200); 200 used",
                        "33: [layer2.font] again: only the first [layer2.font] is read",
                        "35: [layer3.fnt]: unknown section; did you mean [layer3.font]?",
                        "37: [layer2] again: only the first [layer2] is read"}));
}

// Read as a plain design (the window's, older readers'), a composition shows
// its first layer, says nothing of the rest and writes it all back.
TEST(Composition, APlainReadingShowsTheFirstLayerAndKeepsTheRest) {
    TIniFile File = IniOf(Badge);
    std::vector<TDesignNote> Notes;
    const TDesign Plain = TDesign::Read(File, &Notes);
    // Notes[0] is evaluated only when the check fails, and then there is a note to read.
    EXPECT_TRUE(Notes.empty()) << Notes[0].Text;
    EXPECT_EQ(Plain.Text, u"Ada Lovelace");
    EXPECT_FALSE(Plain.IsComposition());
    TIniFile Saved;
    Plain.Write(Saved);
    // The design goes through text and is parsed again, so the comparison covers what a saved file
    // would really hold. The plain reading must have carried the other layers along without
    // showing them.
    TIniFile Again = IniOf(ToUtf8(Saved.ToText()));
    EXPECT_EQ(TDesign::ReadComposition(Again, "saved"), Composition(Badge));
}

TEST(Composition, WritesBackWhatItRead) {
    const TDesign Design = Composition(Badge);
    TIniFile Saved;
    Design.Write(Saved);
    const std::string Text = ToUtf8(Saved.ToText());
    // Written in the one spelling, and only the keys set.
    EXPECT_NE(Text.find("Shrink=1\n[layer2]\nKind=text\nX=10\nY=190\nAnchor=bottom-left\n"
                        "[layer2.text]\n"),
              std::string::npos)
        << Text;
    EXPECT_EQ(Text.find("[layer3.font]"), std::string::npos) << Text;
    TIniFile Again = IniOf(Text);
    // The two readings are given different file names, so equality must not depend on the name.
    EXPECT_EQ(TDesign::ReadComposition(Again, "saved"), Design);
    // A picture layer's text keys draw nothing, but what a file set is kept.
    const TDesign Set = Composition(std::string(Badge) + "[layer3.font]\nSize=40\n");
    TIniFile SetSaved;
    Set.Write(SetSaved);
    const std::string SetText = ToUtf8(SetSaved.ToText());
    // The layer is a picture, yet its font size is written because the file set it. Without the
    // added lines the section is left out, as checked above.
    EXPECT_NE(SetText.find("[layer3.font]\nSize=40\n"), std::string::npos) << SetText;
    TIniFile SetAgain = IniOf(SetText);
    EXPECT_EQ(TDesign::ReadComposition(SetAgain, "saved"), Set);
    // An older design gains no section.
    TIniFile Old;
    TDesign{}.Write(Old);
    EXPECT_EQ(ToUtf8(Old.ToText()).find("[canvas]"), std::string::npos);
    EXPECT_EQ(ToUtf8(Old.ToText()).find("[layer1]"), std::string::npos);
}

TEST(Composition, BothSpellingsOfCentreReadTheSame) {
    // The anchor may be given in either spelling, in any mix of capitals shown here, or as its
    // number.
    for (const char* Anchor : {"arc-center", "Arc-Centre", "9"}) {
        const TDesign Design =
            Composition(Replaced(Badge, "Anchor=bottom-left", std::string("Anchor=") + Anchor));
        EXPECT_EQ(Design.Layers[0].Anchor, anArcCentre) << Anchor;
    }
}

// What cannot be drawn is refused with the file and line, never mended.
TEST(Composition, RefusesWhatCannotBeDrawn) {
    // Said is the start of the message, with a line where there is one to point at; a missing
    // Image or a canvas too large has none. Count=1 allows only layer 2 above the first, so
    // [layer3] is refused. A canvas of 10000 by 10000 has 100 million pixels, over the limit of 64
    // million. An out-of-range BoxWidth is refused, unlike Size=900 above, which is limited and
    // noted.
    const struct {
        const char* From;
        const char* To;
        const char* Said;
    } Cases[] = {
        {"Count=2", "Count=1", "badge.tvn:24: [layer3]: layer 3 is beyond [layers] Count=1"},
        {"Count=2", "Count=65", "badge.tvn:9: Count=65 is out of range (0 to 64)"},
        {"Kind=text", "Kind=video", "badge.tvn:15: Kind=video is not a whole number or one of"},
        {"Anchor=top-right", "Anchor=middle", "badge.tvn:27: Anchor=middle is not a whole number"},
        {"BoxWidth=300", "BoxWidth=-1", "badge.tvn:12: BoxWidth=-1 is out of range (0 to 100000)"},
        {"Image=logo.png\n", "", "badge.tvn: layer 3 is a picture without an Image"},
        {"[layer2.font]", "[layer1.font]", "badge.tvn:21: [layer1.font]: no layer's section"},
        {"Width=400\nHeight=200", "Width=10000\nHeight=10000",
         "badge.tvn: the canvas 10000x10000 is larger than 64 million pixels"},
        {"[layer1]\n", "[layer1]\nKind=picture\n", "badge.tvn: layer 1 is the design's own text"},
    };
    for (const auto& Case : Cases) {
        try {
            Composition(Replaced(Badge, Case.From, Case.To));
            ADD_FAILURE() << "not refused: " << Case.To;
        } catch (const EInvalidComposition& Error) {
            // rfind with position 0 can match only at the very start, so this asks whether the
            // message begins with Said; the rest of it is left open.
            EXPECT_EQ(std::string(Error.what()).rfind(Case.Said, 0), 0u)
                << Error.what() << "\n  expected: " << Case.Said;
        }
    }
}

TEST(Composition, KeysOfLayersAreNamedByTheirSections) {
    // A numbered section is split into its layer and the name the first layer would use: layer3
    // becomes layer 3 with base layer1, and Layer12.Font keeps its capitals in the base. Layer 0
    // marks names that look like a layer's but are not accepted, such as layer1.font or a number
    // with leading zeros. Names that do not fit the pattern, such as layers and layer2x, stay
    // whole and count as layer 1.
    const struct {
        const char16_t* Section;
        int32_t Layer;
        const char16_t* Base;
    } Cases[] = {{u"font", 1, u"font"},        {u"layer1", 1, u"layer1"},
                 {u"layer3", 3, u"layer1"},    {u"Layer12.Font", 12, u"Font"},
                 {u"layer1.font", 0, u"font"}, {u"layer007", 0, u"layer1"},
                 {u"layers", 1, u"layers"},    {u"layer2x", 1, u"layer2x"}};
    for (const auto& Case : Cases) {
        const TLayerSection Found = LayerSectionOf(Case.Section);
        EXPECT_EQ(Found.Layer, Case.Layer) << ToUtf8(Case.Section);
        EXPECT_EQ(Found.Section, Case.Base) << ToUtf8(Case.Section);
    }
    // The way back from base name to file name depends on the kind of key: a layer's key gets the
    // prefix, a placement key goes to the layer's own section, and a key of the whole file keeps
    // its section.
    EXPECT_EQ(LayerSectionName(u"font", ksLayer, 3), u"layer3.font");
    EXPECT_EQ(LayerSectionName(u"layer1", ksPlacement, 3), u"layer3");
    EXPECT_EQ(LayerSectionName(u"canvas", ksFile, 3), u"canvas");
    // The same word names two members: Image is the picture when looked up as a layer's key, and
    // the texture when looked up among all the design's keys. Comparing member pointers shows
    // which one was found.
    EXPECT_EQ(FindLayerKey(u"Image")->String, &TDesign::Picture);
    EXPECT_EQ(FindDesignKeyAnywhere(u"Image")->String, &TDesign::Image);
    EXPECT_EQ(FindDesignKeyAnywhere(u"Alpha")->Number, &TDesign::Alpha);
}

TEST(Composition, AnchorsPlaceTheirPointOfTheBox) {
    const TPoint At{100, 50};
    const TSize Box{40, 20};
    // The anchored point of the box is laid on 100,50. For the centre that gives 100 - 40 / 2 = 80
    // and 50 - 20 / 2 = 40. For the arc's centre the last argument, 7,70, is that point measured
    // from the box's corner, so the corner is 100 - 7 = 93 and 50 - 70 = -20. It may lie outside
    // the box, and it plays no part for the other anchors.
    const struct {
        TAnchor Anchor;
        TPoint Corner;
    } Cases[] = {{anCentre, {80, 40}},      {anTopLeft, {100, 50}}, {anTop, {80, 50}},
                 {anTopRight, {60, 50}},    {anLeft, {100, 40}},    {anRight, {60, 40}},
                 {anBottomLeft, {100, 30}}, {anBottom, {80, 30}},   {anBottomRight, {60, 30}},
                 {anArcCentre, {93, -20}}};
    for (const auto& Case : Cases) {
        const TPoint Corner = AnchoredAt(Case.Anchor, At, Box, TPoint{7, 70});
        EXPECT_EQ(Corner.X, Case.Corner.X) << Case.Anchor;
        EXPECT_EQ(Corner.Y, Case.Corner.Y) << Case.Anchor;
    }
}

TEST(Composition, ShrinkTakesTheLargestSizeThatFitsAndStopsAtMinSize) {
    TDesign Layer;
    Layer.Size = 40;
    Layer.MinSize = 8;
    // When even MinSize does not fit, as with 7 and 0, the result is still 8. A caller therefore
    // cannot take the result as proof that the text fits and has to check that itself.
    const struct {
        int32_t Fitting; // sizes up to this fit
        int32_t Expected;
    } Cases[] = {{200, 40}, {40, 40}, {39, 39}, {17, 17}, {8, 8}, {7, 8}, {0, 8}};
    for (const auto& Case : Cases) {
        int32_t Tries = 0;
        EXPECT_EQ(ShrunkSize(Layer,
                             [&](int32_t Size) {
                                 ++Tries;
                                 return Size <= Case.Fitting;
                             }),
                  Case.Expected)
            << Case.Fitting;
        // There are 33 sizes from 8 to 40, and six halvings are enough to single one out, which
        // leaves one more try within the limit. Trying them one after another would go far beyond
        // it.
        EXPECT_LE(Tries, 7) << "found by halves";
    }
}

// Drawn: a box shrinks a long text and keeps a short one, and what does not
// fit even at MinSize is cut at the box and said.
TEST(Composition, TextsFitTheirBoxes) {
    TRenderSettings Settings{400, 200, aqNormal, 1, std::nullopt};
    const auto Drawn = [&](const char* Text, int32_t MinSize, std::vector<std::string>& Clipped) {
        TDesign Design = Composition(Badge);
        // Keeps layer 2 and drops the picture layer, whose logo.png this test does not provide.
        Design.Layers.resize(1);
        Design.Text = FromUtf8(Text);
        Design.MinSize = MinSize;
        TExportPicture Picture;
        DrawComposition(Design, u"badge.tvn", Settings, false, Picture, &Clipped);
        return Picture.Opaque.Width();
    };
    // One list collects the messages of the three drawings. It must still be empty before the last
    // of them for the count of 1 to be that drawing's own.
    std::vector<std::string> Clipped;
    EXPECT_EQ(Drawn("Ada", 6, Clipped), 400);
    EXPECT_TRUE(Clipped.empty());
    Drawn("Augusta Ada King, Countess of Lovelace", 6, Clipped);
    EXPECT_TRUE(Clipped.empty()) << Clipped[0];
    // The design's size is 30, so a MinSize of 28 leaves only 30, 29 and 28 to try, too little for
    // this text.
    Drawn("Augusta Ada King, Countess of Lovelace, née Byron", 28, Clipped);
    ASSERT_EQ(Clipped.size(), 1u);
    EXPECT_EQ(Clipped[0].rfind("layer 1: the text (", 0), 0u) << Clipped[0];
    EXPECT_NE(Clipped[0].find("does not fit its box (300x"), std::string::npos) << Clipped[0];
    EXPECT_NE(Clipped[0].find("even at MinSize=28; it is cut at the box"), std::string::npos);
    // A long text shrinks: it is drawn smaller than at its own size.
    TDesign Long;
    Long.Text = u"Augusta Ada King, Countess of Lovelace";
    Long.Size = 30;
    const TSize Own = DesignTextBox(Long, Settings);
    // Makes sure that the text is too wide at its own size; otherwise the shrinking below would
    // have nothing to do.
    EXPECT_GT(Own.cx, 300);
    // Each size is measured on a copy, so Long keeps its size of 30 as the upper end of the search
    // until the result is stored.
    Long.Size = ShrunkSize(Long, [&](int32_t Size) {
        TDesign Tried = Long;
        Tried.Size = Size;
        return DesignTextBox(Tried, Settings).cx <= 300;
    });
    EXPECT_LT(Long.Size, 30);
    EXPECT_LE(DesignTextBox(Long, Settings).cx, 300);
}

// Upper layers change only the pixels they draw, over the ones below; the
// order decides which is seen.
TEST(Composition, LayersStackInOrderAndUpperOnesDrawNoBackground) {
    const TRenderSettings Settings{200, 100, aqNormal, 1, std::nullopt};
    TDesign Below;
    Below.Text = u"HH";
    Below.Size = 40;
    Below.TextColor = 0xFF0000; // blue
    Below.BackgroundColor = 0x00FFFF;
    Below.X = 100; // placed: a layer like the others
    TDesign Above = Below;
    Above.TextColor = 0x0000FF; // red
    // Ten pixels to the right of the lower text, so that the two overlap in part and each also
    // shows by itself.
    Above.X = 110;

    TExportPicture Alone, Both;
    DrawComposition(Below, u"", Settings, false, Alone);
    TDesign Two = Below;
    Two.LayerCount = 1;
    Two.Layers = {Above};
    DrawComposition(Two, u"", Settings, false, Both);
    // The upper layer alone, with alpha.
    TDesign Only = Two;
    // Hidden takes away the first layer's text and Transparent the background, so what remains in
    // the image with alpha is the upper layer.
    Only.Hidden = true;
    Only.Transparent = true;
    TExportPicture Upper;
    DrawComposition(Only, u"", Settings, true, Upper);
    ASSERT_EQ(Upper.Rgba.Width, 200);

    // Each pixel is the upper layer's over the lower's, rounded once.
    int Untouched = 0, Covered = 0;
    for (int32_t Y = 0; Y < 100; ++Y)
        for (int32_t X = 0; X < 200; ++X) {
            // The image with alpha has four bytes a pixel, red first, while the scan lines have
            // three, blue first. That is why the colours below are matched as Top[2 - C] with
            // Under[C].
            const uint8_t* Top = Upper.Rgba.Row(Y) + X * 4;
            const uint8_t* Under = Alone.Opaque.ScanLine(Y) + X * 3;
            const uint8_t* Over = Both.Opaque.ScanLine(Y) + X * 3;
            const int Alpha = Top[3];
            Untouched += Alpha == 0;
            Covered += Alpha > 250;
            for (int C = 0; C < 3; ++C) {
                // Adding 127 before dividing by 255 rounds to the nearest value. With Top 255,
                // Alpha 128 and Under 0 this is (32640 + 127) / 255 = 128; with Alpha 0 it gives
                // back Under unchanged.
                const int Expected = (Top[2 - C] * Alpha + Under[C] * (255 - Alpha) + 127) / 255;
                ASSERT_NEAR(Over[C], Expected, 1) << X << "," << Y << " alpha " << Alpha;
            }
        }
    // Without these two counts the loop could pass on an empty upper layer. Of the 20000 pixels
    // more than half must be left alone, and some must be covered almost fully.
    EXPECT_GT(Covered, 50);
    EXPECT_GT(Untouched, 10000);
}

// A first layer without placement keys, on a canvas of its own size, is
// drawn exactly as the preview draws it.
TEST(Composition, AnUnplacedFirstLayerDrawsAsThePreview) {
    const TRenderSettings Settings{300, 100, aqNormal, 1, std::nullopt};
    TDesign Design;
    Design.Shadow = true;
    Design.CanvasWidth = 300;
    TExportPicture Composed, Today;
    DrawComposition(Design, u"", Settings, false, Composed);
    DrawForExport(Design, nullptr, Settings, false, Today);
    // Checked first, because the loop reads whole rows of both pictures.
    ASSERT_EQ(Composed.Opaque.Width(), Today.Opaque.Width());
    // A row holds 300 pixels of 3 bytes, so 900 bytes are compared; padding at the end of a scan
    // line is left out.
    for (int32_t Y = 0; Y < 100; ++Y)
        ASSERT_TRUE(std::equal(Today.Opaque.ScanLine(Y), Today.Opaque.ScanLine(Y) + 900,
                               Composed.Opaque.ScanLine(Y)))
            << Y;
}

// The centre of an arc's circle: below a bulge, above a sag, the middle of a
// full circle and of a straight line.
TEST(Composition, TheArcCentreIsWhereTheArcsCircleIs) {
    const TRenderSettings Settings{400, 400, aqNormal, 1, std::nullopt};
    TDesign Design;
    Design.Text = u"ROUND BADGE · 2026 · ROUND BADGE";
    // Returns the centre together with the text's box, since the centre is measured from the box's
    // corner and means nothing without its size. Arc is set anew at each call and stays set in
    // Design.
    const auto Centre = [&](int32_t Arc) {
        Design.Arc = Arc;
        return std::pair{DesignArcCentre(Design, Settings), DesignTextBox(Design, Settings)};
    };
    const auto [Straight, Line] = Centre(0);
    EXPECT_NEAR(Straight.X, Line.cx / 2, 1);
    EXPECT_NEAR(Straight.Y, Line.cy / 2, 1);
    const auto [Up, UpBox] = Centre(90);
    EXPECT_NEAR(Up.X, UpBox.cx / 2, 2);
    // Y grows downwards, so a centre below the box has a Y greater than its height, and one above
    // it, as for -90 next, has a negative Y.
    EXPECT_GT(Up.Y, UpBox.cy);
    const auto [Down, DownBox] = Centre(-90);
    EXPECT_LT(Down.Y, 0);
    // At 340 degrees the circle is not quite closed, so its centre need not be at exactly half the
    // height; the middle third is enough.
    const auto [Round, RoundBox] = Centre(340);
    EXPECT_NEAR(Round.X, RoundBox.cx / 2, 3);
    EXPECT_GT(Round.Y, RoundBox.cy / 3);
    EXPECT_LT(Round.Y, RoundBox.cy * 2 / 3);
}

// A layer's text is drawn once when one colour through its coverage is all it
// draws: its pixels and the generator after it are those of the pair of
// drawings, over black and over white, that its alpha stands for. Designs
// that draw more take the pair itself.
TEST(Composition, ALayersTextDrawnOnceIsThePairOfDrawings) {
    const std::vector<std::pair<const char*, std::function<void(TDesign&)>>> Cases = {
        {"plain", [](TDesign&) {}},
        {"faint", [](TDesign& D) { D.Alpha = 40; }},
        {"turned", [](TDesign& D) { D.Angle = 30; }},
        {"arc, right", [](TDesign& D) { D.Arc = 140, D.Align = 2; }},
        {"blurred", [](TDesign& D) { D.Blur = 3; }},
        {"sprayed outline", [](TDesign& D) { D.Spray = 4, D.Outline = true; }},
        {"mirrored", [](TDesign& D) { D.HorzMirror = D.VertMirror = true; }},
        {"lines", [](TDesign& D) { D.Underline = D.StrikeOut = D.Italic = true; }},
        {"spaced", [](TDesign& D) { D.LetterSpacing = 60, D.LineSpacing = 150; }},
        {"best", [](TDesign& D) { D.Quality = 1; }},
        {"shadow", [](TDesign& D) { D.Shadow = true, D.ShadowBlur = 2; }},
        {"stroke", [](TDesign& D) { D.Stroke = true, D.StrokeWidth = 3; }},
        {"gradient", [](TDesign& D) { D.Gradual = true; }},
    };
    for (const auto& [Name, Set] : Cases) {
        TDesign Design;
        // The accents reach above the letters, and the second line is shorter than the first, so
        // alignment and line spacing have something to act on.
        Design.Text = u"Zo\u00EB \u00C5ngstr\u00F6m\nHH";
        Design.Size = 30;
        Design.TextColor = 0x3366CC;
        Design.Transparent = true;
        Set(Design);
        // Made after Set has run, so that the case which changes Quality is really drawn with that
        // quality.
        const TRenderSettings Settings{592, 163, QualityOf(Design), 1, std::nullopt};
        const TSize Box = DesignTextBox(Design, Settings);
        const int32_t Pad = DrawingPad(Design, 1);
        // Spray takes random numbers, so the drawings can agree only if each starts from the same
        // seed. It is set again before both drawings of the pair.
        SetRandSeed(1234);
        const TRgbaImage Once = DrawTextWithAlpha(Design, nullptr, Settings, Box, Pad);
        const uint32_t AfterOnce = RandSeed();

        // The pair is drawn at the size that the single drawing came out with, so the pixels can
        // be compared one to one.
        const TRenderSettings Sized{Once.Width, Once.Height, Settings.Quality, 1, std::nullopt};
        TBitmap Drawn[2];
        uint32_t AfterOne = 0;
        for (int Which = 0; Which < 2; ++Which) {
            TDesign Over = Design;
            Over.Transparent = false;
            // How far a pixel differs between the two grounds tells its alpha. A channel of 51
            // over black and 204 over white differs by 153, so its alpha is 255 - 153 = 102; no
            // difference means fully covered.
            Over.BackgroundColor = Which == 0 ? clBlack : clWhite;
            SetRandSeed(1234);
            DrawDesign(Over, nullptr, Sized,
                       [&](const TBitmap& Shown) { Drawn[Which].AssignShared(Shown); });
            AfterOne = RandSeed();
        }
        const TRgbaImage Pair = StraightAlpha(Drawn[0], Drawn[1]);
        ASSERT_EQ(Once.Width, Pair.Width) << Name;
        ASSERT_EQ(Once.Height, Pair.Height) << Name;
        EXPECT_TRUE(Once.Pixels == Pair.Pixels) << Name;
        int32_t Covered = 0;
        // Starts at 3 and steps by 4 to visit only the alpha bytes. The count makes sure that the
        // two equal images are not simply both empty.
        for (size_t At = 3; At < Once.Pixels.size(); At += 4)
            Covered += Once.Pixels[At] != 0;
        EXPECT_GT(Covered, 500) << Name;
        // The generator must end where one drawing of the pair leaves it, not two; otherwise
        // whatever is drawn next with random numbers would come out differently.
        EXPECT_EQ(AfterOnce, AfterOne) << Name;
    }
}
