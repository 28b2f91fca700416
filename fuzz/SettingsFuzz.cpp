// libFuzzer target: any bytes as a settings file, decoded, read as a design
// and written back. Nothing may crash, and what is written must read back.
#include "document/Design.h"
#include "platform/files/IniFile.h"
#include "platform/files/TextEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TIniFile Ini;
    Ini.LoadFromText(
        DecodeSettingsText(std::string_view(reinterpret_cast<const char*>(Data), Size)));
    const TDesign Design = TDesign::Read(Ini);
    TIniFile Written;
    Design.Write(Written);
    TIniFile Again;
    Again.LoadFromText(Written.ToText());
    TDesign Expected = Design;
    // Line breaks within a value are written as blanks; the text's lines
    // (joined by line feeds) are written one a key. Everything else must survive.
    for (UnicodeString* Text : {&Expected.Text, &Expected.Font, &Expected.Image})
        for (char16_t& C : *Text)
            if (C == u'\r' || (C == u'\n' && Text != &Expected.Text))
                C = u' ';
    if (!(TDesign::Read(Again) == Expected))
        std::abort();
    return 0;
}
