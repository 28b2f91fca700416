/*
 * Moves a text layer's look between a design, a preset and an ini file, and finds the folders and
 * files presets live in. IsLookKey is the one test of what belongs to a look: Capture, ApplyTo,
 * Read and Write each walk the design key table and pass over keys it refuses. Load and Save wrap
 * Read and Write around a file. Read lets the design reader parse the whole file, then sorts its
 * notes and keeps only the look through Capture.
 */
#include "document/StylePreset.h"

#include "document/DesignKeys.h"
#include "platform/files/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <set>

namespace {

// Values never hold a line break: this stands for a key that is missing.
const UnicodeString Missing = u"\n";

bool SectionIs(const TDesignKey& Key, const char16_t* Section) {
    return SameText(Key.Section, Section);
}

// Whether a known section holds any of a preset's keys.
bool IsLookSection(const UnicodeString& Section) {
    for (const TDesignKey& Key : DesignKeys())
        if (SameText(Key.Section, Section) && TStylePreset::IsLookKey(Key))
            return true;
    return false;
}

// "[text] is no part ...", "Angle in [effect] is no part ...".
std::string NotRead(const UnicodeString& Key, const UnicodeString& Section) {
    std::string What = Key.empty() ? std::string() : ToUtf8(Key) + " in ";
    What += '[';
    What += ToUtf8(Section);
    What += "] is no part of a style preset; not read";
    return What;
}

// A key points at its field through one of three member pointers; the first that is set decides
// what is copied, and a key with none set copies nothing.
void CopyKey(const TDesignKey& Key, const TDesign& From, TDesign& To) {
    if (Key.String)
        To.*Key.String = From.*Key.String;
    else if (Key.Number)
        To.*Key.Number = From.*Key.Number;
    else if (Key.Flag)
        To.*Key.Flag = From.*Key.Flag;
}

} // namespace

// Widening or narrowing this test changes what is captured, applied, read and written together,
// and also which notes Read gives.
bool TStylePreset::IsLookKey(const TDesignKey& Key) {
    if (Key.Scope != ksLayer)
        return false;
    // The key is told by the field it points at, not by its name, so only the one bound to
    // TextColor passes.
    if (SectionIs(Key, u"color"))
        return Key.Number == &TDesign::TextColor;
    if (SectionIs(Key, u"effect"))
        return Key.Number != &TDesign::Angle;
    for (const char16_t* Section :
         {u"gradual", u"shadow", u"stroke", u"glow", u"innershadow", u"bevel"})
        if (SectionIs(Key, Section))
            return true;
    return false;
}

// Starting from a default design keeps the fields outside the look equal in all presets, so
// comparing two presets compares only their names and looks.
TStylePreset TStylePreset::Capture(const QString& Name, const TDesign& Design) {
    TStylePreset Preset{Name, TDesign{}};
    for (const TDesignKey& Key : DesignKeys())
        if (IsLookKey(Key))
            CopyKey(Key, Design, Preset.Look);
    return Preset;
}

void TStylePreset::ApplyTo(TDesign& Design) const {
    for (const TDesignKey& Key : DesignKeys())
        if (IsLookKey(Key))
            CopyKey(Key, Look, Design);
}

TStylePreset TStylePreset::Read(TCustomIniFile& Ini, const QString& FileName,
                                std::vector<TDesignNote>* Notes) {
    // The line break is passed as the default, so getting it back means the key is absent; a key
    // that is there with an empty value still counts as held.
    const bool Holds = std::any_of(DesignKeys().begin(), DesignKeys().end(), [&](auto& Key) {
        return IsLookKey(Key) && Ini.ReadString(Key.Section, Key.Name, Missing) != Missing;
    });
    if (!Holds)
        throw EInvalidPreset(FileName.toStdString() +
                             " holds no style preset: none of the keys of [color] TextColor, "
                             "[gradual], [shadow], [effect], [stroke], [glow], [innershadow] "
                             "or [bevel]");
    // The design's own reader checks the look's values and names the lines;
    // what it says of keys that are no part of a preset is replaced by one
    // note that they are not read.
    std::vector<TDesignNote> Said;
    // This also reads keys outside the look; Capture drops their values at the end.
    const TDesign Read = TDesign::Read(Ini, &Said);
    std::set<int32_t> Outside;
    std::vector<TDesignNote> Kept;
    bool InLook = false, Known = false;
    UnicodeString Section;
    // Places are taken in file order, since a key is judged by the section heading last seen above
    // it.
    for (const TIniPlace& Place : Ini.Places()) {
        if (!Place.IsKey) {
            Section = Place.Section;
            // A section that none of these tests recognises stays unknown: its lines are not put
            // in Outside, so whatever the reader said of them is kept.
            Known = IsDesignSection(Section) || LayerSectionOf(Section).Section != Section ||
                    SameText(Section, u"canvas") || SameText(Section, u"layers");
            InLook = IsLookSection(Section);
            if (Known && !InLook) {
                Kept.push_back({Place.Line, NotRead({}, Section)});
                Outside.insert(Place.Line);
            }
            continue;
        }
        if (Known && !InLook) {
            Outside.insert(Place.Line);
            continue;
        }
        const TDesignKey* Key = FindDesignKey(Section, Place.Key);
        // A key the table does not have is left alone here, so the reader's note about it
        // survives. Angle in [effect] is in the table but not in the look, so it gets its own
        // note.
        if (InLook && Key != nullptr && !IsLookKey(*Key)) {
            Kept.push_back({Place.Line, NotRead(Place.Key, Section)});
            Outside.insert(Place.Line);
        }
    }
    // Notes are matched by line number alone, so every reader's note on an outside line goes.
    for (TDesignNote& Note : Said)
        if (Outside.count(Note.Line) == 0)
            Kept.push_back(std::move(Note));
    // Section and key notes were added before the reader's, so the two must be merged by line; the
    // stable sort keeps the given order within one line.
    std::stable_sort(Kept.begin(), Kept.end(),
                     [](const TDesignNote& A, const TDesignNote& B) { return A.Line < B.Line; });
    // Notes are appended, so a caller can gather those of several files in one list.
    if (Notes)
        Notes->insert(Notes->end(), Kept.begin(), Kept.end());
    // Only the last extension is cut: "my.neon.tvnpreset" is named "my.neon".
    return Capture(QFileInfo(FileName).completeBaseName(), Read);
}

TStylePreset TStylePreset::Load(const QString& FileName, std::vector<TDesignNote>* Notes) {
    TIniFile Ini;
    Ini.LoadFromFile(FileName.toStdU16String());
    return Read(Ini, FileName, Notes);
}

// Values equal to their defaults are written too, so the file spells out the whole look. Colours
// go through FormatColor instead of KeyValueText.
void TStylePreset::Write(TCustomIniFile& Ini) const {
    for (const TDesignKey& Key : DesignKeys())
        if (IsLookKey(Key))
            Ini.WriteString(Key.Section, Key.Name,
                            Key.Type == ktColor ? FromUtf8(FormatColor(Look.*Key.Number))
                                                : KeyValueText(Key, Look));
}

void TStylePreset::Save(const QString& FileName) const {
    TIniFile Ini;
    Write(Ini);
    Ini.SaveToFile(FileName.toStdU16String());
}

QStringList PresetNoteTexts(const QString& FileName, const std::vector<TDesignNote>& Notes) {
    QStringList Texts;
    for (const TDesignNote& Note : Notes)
        Texts << QString::fromStdString(NamedNote(FileName.toStdString(), Note));
    return Texts;
}

// applicationDirPath needs an application object; without one, the program's folder is found by
// following Linux's link to the running executable.
QString BuiltInPresetsFolder() {
    // Installed under share/tessavane, else beside the program in the build.
    // The renderer reads its options before it makes its application.
    const QDir Programs(
        QCoreApplication::instance() != nullptr
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path());
    const QString Installed = Programs.filePath(QStringLiteral(TV_DATA_FROM_BIN "/presets"));
    if (QFileInfo(Installed).isDir())
        return QDir::cleanPath(Installed);
    // This folder is returned without a check that it exists; PresetFiles gives an empty list for
    // a missing one.
    return Programs.filePath(QStringLiteral("presets"));
}

QString UserPresetsFolder() {
    // The window's AppDataLocation, named here so that the renderer, which
    // has a name of its own, finds the same folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tessavane/Tessavane/presets");
}

// Names are sorted without regard to case, and each is returned with Folder in front.
QStringList PresetFiles(const QString& Folder) {
    const QDir Dir(Folder);
    QStringList Files;
    for (const QString& Name :
         Dir.entryList({QStringLiteral("*.") + QLatin1String(TStylePreset::Extension)},
                       QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
        Files << Dir.filePath(Name);
    return Files;
}

// Blanks at the ends go first, so that a dot behind them is seen as leading: "  .a/b " becomes
// "a-b.tvnpreset".
QString PresetFileName(const QString& Name) {
    QString File = Name.simplified();
    File.replace(u'/', u'-');
    while (File.startsWith(u'.'))
        File.remove(0, 1);
    return File + u'.' + QLatin1String(TStylePreset::Extension);
}
