// libFuzzer target: any bytes as a texture picture, read as a design's picture
// would be, then drawn as the export draws a design with it: the first byte
// chooses the scale (1 to 4), fitting to the text, straight alpha and the
// texture mode. The same picture is then drawn as a composition's picture
// layer, the first byte choosing its box, fit and shape. Nothing may crash,
// hang, read outside the bytes given or ask for gigabytes; refusing is fine.
#include "document/DesignRendering.h"
#include "document/PictureLayer.h"
#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication App(*Argc, *Argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1)
        return 0;
    const uint8_t Choice = Data[0];
    TPicture Picture;
    try {
        Picture.LoadFromData(u"fuzz",
                             std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1));
    } catch (const Exception&) {
        return 0;
    }
    TDesign Design;
    Design.Text = u"Ab";
    Design.Size = 20;
    Design.Texture = true;
    Design.Image = u"fuzz";
    Design.Style = (Choice >> 4) & 3;
    Design.Transparent = (Choice & 8) != 0;
    TRenderSettings Settings;
    Settings.Width = 96;
    Settings.Height = 40;
    Settings.Quality = aqNone;
    Settings.Scale = 1 + (Choice & 3);
    if (Choice & 4)
        Settings.FitMargin = 2;
    try {
        TExportPicture Drawn;
        DrawForExport(Design, &Picture, Settings, Design.Transparent, Drawn);
    } catch (const Exception&) {
    }
    TPictureLook Look;
    Look.Width = (Choice & 1) != 0 ? 7 + (Choice >> 4) * 5 : 0;
    Look.Height = (Choice & 2) != 0 ? 5 + (Choice >> 5) * 9 : 0;
    Look.Fit = TPictureFit((Choice >> 2) % 3);
    Look.Shape = TPictureShape((Choice >> 4) % 3);
    Look.Radius = Choice >> 3;
    Look.Alpha = Choice % 101;
    try {
        const TRgbaImage Layer = DrawPictureLayer(Picture, Look, 1 + (Choice >> 6));
        (void)Layer;
    } catch (const Exception&) {
    }
    return 0;
}
