/*
 * Reads key settings from the command line and later writes them into a design. The work has two
 * stages: parsing looks up the key and tries the value on a scratch design, so mistakes surface
 * before a real design is touched, and ApplyKeySettings then reads the same text into the real
 * one. Usage raises and does not return, which the code after each check depends on.
 */
#include "cli/KeySettings.h"

#include "cli/UsageError.h"
#include "document/TextLines.h"

#include <algorithm>

namespace {

QString Said(const std::string& Text) {
    return QString::fromStdString(Text);
}

TKeySetting Checked(const QString& Option, const TDesignKey& Key, const QString& Value) {
    if (Key.Type == ktCount)
        Usage(QStringLiteral("--%1: Lines follows the text; give its lines with --text and \\n")
                  .arg(Option));
    // The trial design is thrown away; only the reading's verdict and the number of lines are
    // used.
    TDesign Scratch;
    const TValueReading Reading = ReadKeyValue(Key, Value.toStdU16String(), Scratch);
    if (Reading.Kind != TValueReading::vrFine)
        Usage(QStringLiteral("--%1: %2").arg(Option, Said(Reading.Problem)));
    if (Key.Type == ktLines && LineCount(Scratch.Text) > MaxTextLines)
        Usage(QStringLiteral("--%1: the text has %2 lines; a design holds at most %3")
                  .arg(Option)
                  .arg(LineCount(Scratch.Text))
                  .arg(MaxTextLines));
    // The setting points at the table's own key and keeps the value as text, to be read again when
    // applied. Layer stays 1 unless the caller changes it.
    return TKeySetting{&Key, Value.toStdU16String()};
}

} // namespace

TKeySetting ParseKeySetting(const QString& Option, const QString& Text) {
    // The first equals sign splits, so a value may hold more of them: "Text=a=b" gives the value
    // "a=b". Spaces are trimmed from the name but kept in the value.
    const qsizetype Equals = Text.indexOf(u'=');
    if (Equals <= 0)
        Usage(QStringLiteral("--%1: expected SECTION.KEY=VALUE, such as font.Size=40, not '%2'")
                  .arg(Option, Text));
    const QString Name = Text.left(Equals).trimmed();
    // The last dot separates the key, so "layer2.font.Size" splits into "layer2.font" and "Size".
    // Without a dot the index is -1: the section is then empty, and Dot + 1 = 0 takes the whole
    // name as the key.
    const qsizetype Dot = Name.lastIndexOf(u'.');
    const TLayerSection Layer =
        LayerSectionOf(Name.left(std::max<qsizetype>(Dot, 0)).toStdU16String());
    const UnicodeString Section = Layer.Section;
    const UnicodeString Key = Name.mid(Dot + 1).toStdU16String();
    if (Layer.Layer == 0)
        Usage(QStringLiteral("--%1: [%2] is no layer's section; layers above the design's own "
                             "count from 2, as layer2.font.Size")
                  .arg(Option, Name.left(Dot)));
    if (Dot >= 0 && !IsDesignSection(Section)) {
        const UnicodeString Near = NearestKey(u"", Section);
        Usage(QStringLiteral("--%1: [%2] is no section of a design%3 (see --keys)")
                  .arg(Option, Name.left(Dot),
                       Near.empty() ? QString()
                                    : QStringLiteral("; did you mean %1?")
                                          .arg(QString::fromStdU16String(Near))));
    }
    const TDesignKey* Found = Dot >= 0 ? FindDesignKey(Section, Key) : FindDesignKeyAnywhere(Key);
    if (Found == nullptr) {
        const UnicodeString Near = NearestKey(Section, Key);
        // A key that exists in another section is a surer hint than a similar spelling, so it is
        // preferred in the message.
        const TDesignKey* Elsewhere = Dot >= 0 ? FindDesignKeyAnywhere(Key) : nullptr;
        Usage(QStringLiteral("--%1: %2 is no key%3%4 (see --keys)")
                  .arg(Option, QString::fromStdU16String(Key),
                       Dot >= 0 ? QStringLiteral(" of [%1]").arg(Name.left(Dot)) : QString(),
                       Elsewhere ? QStringLiteral("; it is in [%1]")
                                       .arg(QString::fromStdU16String(Elsewhere->Section))
                       : Near.empty() ? QString()
                                      : QStringLiteral("; did you mean %1?")
                                            .arg(QString::fromStdU16String(Near))));
    }
    if (Found->Scope == ksFile && Layer.Layer >= 2)
        Usage(QStringLiteral("--%1: [%2] is the file's, not a layer's")
                  .arg(Option, QString::fromStdU16String(Found->Section)));
    TKeySetting Setting = Checked(Option, *Found, Text.mid(Equals + 1));
    Setting.Layer = Layer.Layer;
    return Setting;
}

TKeySetting KeySetting(const QString& Option, const char16_t* Key, const QString& Value) {
    // Key must name a key in the table, as the result of the lookup is used directly.
    return Checked(Option, *FindDesignKeyAnywhere(Key), Value);
}

void ApplyKeySettings(const std::vector<TKeySetting>& Settings, TDesign& Design) {
    // The first layer goes first because its settings may change LayerCount, which decides below
    // how many layers there are.
    for (const TKeySetting& Setting : Settings)
        if (Setting.Layer == 1)
            ReadKeyValue(*Setting.Key, Setting.Value, Design);
    if (std::none_of(Settings.begin(), Settings.end(),
                     [](const TKeySetting& Setting) { return Setting.Layer >= 2; }) &&
        size_t(Design.LayerCount) == Design.Layers.size())
        return;
    // A count set here makes the layers: new ones are texts of their own.
    Design.Layers.resize(size_t(Design.LayerCount));
    for (const TKeySetting& Setting : Settings) {
        if (Setting.Layer < 2)
            continue;
        // Layers holds those from layer 2 up, so layer K is at index K - 2. With Count=2, layers 2
        // and 3 exist, and layer 4 is refused since 3 > 2.
        if (size_t(Setting.Layer - 1) > Design.Layers.size())
            throw EInvalidComposition(
                "layer" + std::to_string(Setting.Layer) + "." + ToUtf8(Setting.Key->Name) +
                ": layer " + std::to_string(Setting.Layer) +
                " is beyond [layers] Count=" + std::to_string(Design.LayerCount));
        ReadKeyValue(*Setting.Key, Setting.Value, Design.Layers[size_t(Setting.Layer - 2)]);
    }
}
