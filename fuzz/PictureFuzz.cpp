// libFuzzer target: any bytes as a texture picture, read as a design's picture
// would be, then drawn as the export draws a design with it: the first byte
// chooses the scale (1 to 4), fitting to the text, straight alpha and the
// texture mode. Nothing may crash, hang, read outside the bytes given or ask
// for gigabytes; refusing is fine.
#include "document/DesignRendering.h"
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
    return 0;
}
