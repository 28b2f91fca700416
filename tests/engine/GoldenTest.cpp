// Whole effect combinations drawn on a fixed font and compared, pixel for
// pixel, with reviewed images in tests/engine/golden. After a deliberate
// change of the drawing, regenerate them with scripts/update-golden and look
// at every image before committing it.
#include "MaskFixtures.h"

#include "engine/EffectDrawer.h"
#include "engine/Random.h"
#include "platform/Graphic.h"
#include "platform/pictures/Picture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

bool Updating() {
    // Unset, empty and anything beginning with 0 mean compare; any other value means write the
    // images.
    const char* Flag = std::getenv("TV_UPDATE_GOLDEN");
    return Flag != nullptr && *Flag != '\0' && *Flag != '0';
}

// Diagonal stripes of orange and purple, 40 x 40.
QImage Stripes() {
    // Each stripe is 6 pixels wide along a row: (0, 0) is orange, (6, 0) purple, (12, 0) orange
    // again. As 40 is no multiple of 12, the pattern jumps where tiles meet, which makes a shifted
    // tile visible.
    QImage Image(40, 40, QImage::Format_RGB32);
    for (int Y = 0; Y < 40; ++Y)
        for (int X = 0; X < 40; ++X)
            Image.setPixel(X, Y, (X + Y) % 12 < 6 ? qRgb(255, 140, 0) : qRgb(110, 30, 160));
    return Image;
}

struct Golden {
    // Serves as both the test's name and the image's file name, so it must be unique and hold just
    // letters, digits and underscores. Renaming a case means renaming its image.
    const char* Name;
    std::function<void(TEffectDrawer&, TCanvas&)> Setup;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const Golden& Case, std::ostream* Out) {
    *Out << Case.Name;
}

void UseTexture(TEffectDrawer& Drawer, TTextureMode Mode) {
    TGraphic Graphic;
    Graphic.SetImage(Stripes());
    Drawer.Effect().Texture().Picture().SetGraphic(&Graphic);
    Drawer.Effect().Texture().SetEnabled(true);
    Drawer.Effect().Texture().SetMode(Mode);
}

const Golden Cases[] = {
    {"shadow_blur_gradient",
     [](TEffectDrawer& Drawer, TCanvas&) {
         TTextEffect& Effect = Drawer.Effect();
         Effect.Shadow().SetEnabled(true);
         // This blur belongs to the effect itself; the shadow's own setting keeps its default.
         Effect.SetBlur(30);
         Effect.Gradual().SetEnabled(true);
         Effect.Gradual().SetStartColor(RGB(220, 20, 60));
         Effect.Gradual().SetEndColor(RGB(30, 60, 200));
     }},
    {"texture_tiled", [](TEffectDrawer& Drawer, TCanvas&) { UseTexture(Drawer, tmTiled); }},
    {"texture_stretched", [](TEffectDrawer& Drawer, TCanvas&) { UseTexture(Drawer, tmStretched); }},
    {"texture_center", [](TEffectDrawer& Drawer, TCanvas&) { UseTexture(Drawer, tmCenter); }},
    {"texture_normal", [](TEffectDrawer& Drawer, TCanvas&) { UseTexture(Drawer, tmNormal); }},
    {"rotation30_outline",
     [](TEffectDrawer& Drawer, TCanvas& Canvas) {
         Drawer.Effect().SetAngle(30);
         Drawer.Effect().SetOutline(true);
         Canvas.Font().SetColor(RGB(0, 90, 160));
     }},
    {"spray_noise",
     [](TEffectDrawer& Drawer, TCanvas& Canvas) {
         // The fixed seed makes spray and noise repeat from run to run. Drawing random numbers in
         // another order, or more of them, changes this image even if the effect looks alike.
         SetRandSeed(0);
         Drawer.Effect().SetSpray(3);
         Drawer.Effect().SetNoise(90);
         Canvas.Font().SetColor(RGB(20, 120, 40));
     }},
};

class GoldenImages : public testing::TestWithParam<Golden> {};

} // namespace

TEST_P(GoldenImages, MatchTheReviewedRendering) {
    const Golden& Case = GetParam();
    TBitmap Target;
    FillBitmap(Target, 320, 200, RGB(250, 248, 240));
    TCanvas& Canvas = Target.Canvas();
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Font().SetName(u"Arial");
    Canvas.Font().SetSize(40);
    Canvas.Font().SetStyle({fsBold});
    Canvas.Font().SetColor(clBlack);
    TEffectDrawer Drawer(&Canvas);
    Drawer.SetQuality(aqHigh);
    // Runs after the common settings, so a case can override them, and before measuring, so its
    // angle or shadow counts in the extent used for centring.
    Case.Setup(Drawer, Canvas);

    const UnicodeString Text = u"Tessavane";
    const TSize Extent = Drawer.TextExtent(Text);
    Drawer.TextOut((320 - Extent.cx) / 2, (200 - Extent.cy) / 2, Text);

    // Both images are brought to one format without alpha, so the comparison sees colour alone.
    const QImage Actual = Target.Image().convertToFormat(QImage::Format_RGB32);
    const QString Path =
        QDir(QStringLiteral(TV_GOLDEN_DIR)).filePath(QLatin1String(Case.Name) + ".png");
    // In this mode the image is written and the test ends without comparing anything, so a pass
    // says nothing about the drawing.
    if (Updating()) {
        ASSERT_TRUE(Actual.save(Path)) << Path.toStdString();
        return;
    }
    const QImage Expected(Path);
    ASSERT_FALSE(Expected.isNull())
        << "missing " << Path.toStdString() << "; run scripts/update-golden";
    // Must stop the test on a mismatch, since the loop below reads the reference at the actual
    // image's coordinates.
    ASSERT_EQ(Expected.size(), Actual.size());
    const QImage Reference = Expected.convertToFormat(QImage::Format_RGB32);
    int Different = 0;
    // Each unequal pixel adds one, with no tolerance for small colour differences.
    for (int Y = 0; Y < Actual.height(); ++Y)
        for (int X = 0; X < Actual.width(); ++X)
            Different += Actual.pixel(X, Y) != Reference.pixel(X, Y);
    EXPECT_EQ(Different, 0) << Case.Name << ": " << Different << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Effects, GoldenImages, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Golden>& Info) {
                             // Names the test after the case instead of its index, so adding a
                             // case does not rename the others.
                             return std::string(Info.param.Name);
                         });
