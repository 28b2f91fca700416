// libFuzzer target: any bytes as a texture picture, read as a design's picture
// would be, then used to fill a text in each of the four texture modes. Nothing
// may crash, hang or read outside the bytes given; refusing is fine.
#include "engine/EffectDrawer.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Picture.h"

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
    TPicture Picture;
    try {
        Picture.LoadFromData(u"fuzz", std::string_view(reinterpret_cast<const char*>(Data), Size));
    } catch (const Exception&) {
        return 0;
    }
    TBitmap Target;
    Target.SetPixelFormat(pf24bit);
    Target.SetSize(96, 40);
    TEffectDrawer Drawer(&Target.Canvas());
    Target.Canvas().Font().SetName(u"Arial");
    Target.Canvas().Font().SetSize(20);
    TTextTexture& Texture = Drawer.Effect().Texture();
    Texture.SetEnabled(true);
    Texture.SetPicture(&Picture);
    for (TTextureMode Mode : {tmTiled, tmStretched, tmCenter, tmNormal}) {
        Texture.SetMode(Mode);
        Drawer.TextOut(2, 2, u"Ab");
    }
    return 0;
}
