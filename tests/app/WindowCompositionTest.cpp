// A composition in the window: the canvas takes its size and shows every
// layer as the renderer draws the file, a save gives back every layer and
// key it does not know with picture paths that still find their pictures,
// and a text cut at its box is said in the status bar.
#include "WindowFixtures.h"

#include "cli/DesignRenderer.h"
#include "document/ImageExport.h"
#include "platform/files/IniFile.h"

#include <QAction>
#include <QDir>
#include <QStatusBar>

namespace {

class WindowCompositions : public WindowFiles {
protected:
    WindowCompositions() {
        // A logo with a clear corner, beside the design, found by a relative path.
        QImage Logo(24, 24, QImage::Format_ARGB32);
        Logo.fill(Qt::transparent);
        for (int Y = 0; Y < 24; ++Y)
            for (int X = 0; X < 24; ++X)
                if (X + Y < 36)
                    Logo.setPixel(X, Y, qRgba(200, 20, 20, X < 12 ? 255 : 128));
        QDir().mkpath(Path("designs/pictures"));
        EXPECT_TRUE(Logo.save(Path("designs/pictures/logo.png")));
        EXPECT_TRUE(Logo.save(Path("designs/pictures/texture.png")));
    }

    // Three layers: layer 1 placed, a textured text above it, a picture on top.
    static std::string Card(bool Transparent, const std::string& Extra = {}) {
        return "[text]\nText=Ada Lovelace\n[font]\nSize=28\n[color]\nTransparent=" +
               std::string(Transparent ? "1" : "0") +
               "\nBackgroundColor=#F0E0C0\n[canvas]\nWidth=420\nHeight=240\n[layers]\nCount=2\n"
               "[layer1]\nAnchor=top\nY=40\n"
               "[layer2]\nKind=text\nAnchor=bottom-left\nX=20\nY=220\n" +
               Extra +
               "[layer2.text]\nText=Analytical Engines\n[layer2.font]\nSize=18\n"
               "[layer2.texture]\nTexture=1\nImage=pictures/texture.png\n"
               "[layer3]\nKind=picture\nImage=pictures/logo.png\nAnchor=top-right\nX=410\nY=10\n"
               "Width=48\nAlpha=80\n";
    }

    QImage Rendered(const QString& File) const {
        const TRenderOptions Options;
        const TDesignRenderer Renderer(Options);
        const std::string Png = Renderer.Render(
            Renderer.WithOverrides(TDesign::LoadComposition(File.toStdU16String())), File, ifPng);
        return QImage::fromData(reinterpret_cast<const uchar*>(Png.data()), int(Png.size()), "PNG")
            .convertToFormat(QImage::Format_ARGB32);
    }
    QString StatusText() const {
        return Form.findChild<QStatusBar*>(QStringLiteral("StatusBar"))->currentMessage();
    }
};

TEST_F(WindowCompositions, TheCanvasShowsEveryLayerAsTheRendererDrawsTheFile) {
    Show();
    for (const bool Transparent : {false, true}) {
        const QString File = Path(Transparent ? "designs/clear.tvn" : "designs/card.tvn");
        WriteBytes(File, Card(Transparent));
        ASSERT_TRUE(Form.LoadDesign(File)) << Errors.join('\n').toStdString();
        Settle();
        EXPECT_FALSE(Form.isWindowModified()); // whole picture paths are no change
        EXPECT_EQ(Form.Canvas().CanvasSize(), QSize(420, 240));
        const QImage Window = Shown().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(Rendered(File), Window) << File.toStdString();
        EXPECT_EQ(Window.hasAlphaChannel() && qAlpha(Window.pixel(0, 0)) == 0, Transparent);

        // The form edits layer 1; an undo draws the whole canvas as it was.
        Ui.TextEdit->setText("Charles Babbage");
        Settle();
        EXPECT_NE(Shown().convertToFormat(QImage::Format_ARGB32), Window);
        Form.Action("Undo")->trigger();
        Settle();
        EXPECT_EQ(Shown().convertToFormat(QImage::Format_ARGB32), Window);
    }
    // A design of its own size leaves the canvas at the size it has.
    ASSERT_TRUE(Form.LoadDesign(QStringLiteral(TV_SOURCE_DIR "/examples/sunset.tvn")));
    Settle();
    EXPECT_EQ(Form.Canvas().CanvasSize(), QSize(420, 240));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Opened and saved, the file means what it meant, every layer and unknown key
// kept; saved again, it changes only by the key the form changed; saved
// elsewhere, its pictures are still found.
TEST_F(WindowCompositions, ASaveChangesOnlyTheEditedKeyAndKeepsThePicturesFound) {
    const std::string Original = Card(false, "Later=kept\n");
    const QString File = Path("designs/card.tvn");
    WriteBytes(File, Original);
    ASSERT_TRUE(Form.LoadDesign(File));
    ASSERT_TRUE(Form.SaveDesign(File));
    const std::string Written = ReadBytes(File);
    // Every layer and unknown key as it stood; the window writes each text
    // layer whole, as it writes layer 1.
    const auto Read = [](const std::string& Text) {
        TIniFile Ini;
        Ini.LoadFromText(FromUtf8(Text));
        return TDesign::ReadComposition(Ini, "card.tvn");
    };
    EXPECT_EQ(Read(Written), Read(Original));
    EXPECT_NE(Written.find("Later=kept"), std::string::npos);

    ASSERT_TRUE(Form.LoadDesign(File));
    Ui.TextEdit->setText("Grace Hopper");
    ASSERT_TRUE(Form.SaveDesign(File));
    std::string Expected = Written;
    Expected.replace(Expected.find("Text=Ada Lovelace"), 17, "Text=Grace Hopper");
    EXPECT_EQ(ReadBytes(File), Expected);

    QDir().mkpath(Path("elsewhere"));
    const QString Copy = Path("elsewhere/copy.tvn");
    ASSERT_TRUE(Form.SaveDesign(Copy));
    EXPECT_EQ(Rendered(Copy), Rendered(File));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(WindowCompositions, ATextCutAtItsBoxIsSaidInTheStatusBar) {
    Show();
    const QString File = Path("designs/cut.tvn");
    WriteBytes(File, Card(false, "BoxWidth=60\nBoxHeight=20\n"));
    ASSERT_TRUE(Form.LoadDesign(File));
    Settle();
    EXPECT_TRUE(StatusText().startsWith("Layer 2: the text (")) << StatusText().toStdString();
    EXPECT_TRUE(StatusText().endsWith(") does not fit its box (60x20); it is cut at the box."))
        << StatusText().toStdString();
    EXPECT_EQ(Rendered(File), Shown().convertToFormat(QImage::Format_ARGB32));

    WriteBytes(File, Card(false));
    ASSERT_TRUE(Form.LoadDesign(File));
    Settle();
    EXPECT_FALSE(StatusText().contains("cut at the box")) << StatusText().toStdString();
}

} // namespace
