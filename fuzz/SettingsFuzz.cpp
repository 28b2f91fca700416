// libFuzzer target: any bytes as a settings file, decoded, read as a design
// and as a composition, and written back. Nothing may crash, a composition
// is read or refused, and what is written must read back.
#include "document/Design.h"
#include "platform/files/IniFile.h"
#include "platform/files/TextEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Line breaks within a value are written as blanks; the text's lines (joined
// by line feeds) are written one a key. Everything else must survive.
void AsWritten(TDesign& Design) {
    for (UnicodeString* Text : {&Design.Text, &Design.Font, &Design.Image, &Design.Picture})
        for (char16_t& C : *Text)
            if (C == u'\r' || (C == u'\n' && Text != &Design.Text))
                C = u' ';
    for (TDesign& Layer : Design.Layers)
        AsWritten(Layer);
}

void ReadsBackAsWritten(const TDesign& Design, bool AsComposition) {
    TIniFile Written;
    Design.Write(Written);
    TIniFile Again;
    Again.LoadFromText(Written.ToText());
    TDesign Expected = Design;
    AsWritten(Expected);
    const TDesign Read =
        AsComposition ? TDesign::ReadComposition(Again, "fuzz") : TDesign::Read(Again);
    if (!(Read == Expected))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TIniFile Ini;
    Ini.LoadFromText(
        DecodeSettingsText(std::string_view(reinterpret_cast<const char*>(Data), Size)));
    ReadsBackAsWritten(TDesign::Read(Ini), false);
    TDesign Composition;
    try {
        Composition = TDesign::ReadComposition(Ini, "fuzz");
    } catch (const EInvalidComposition&) {
        return 0;
    }
    ReadsBackAsWritten(Composition, true);
    return 0;
}
