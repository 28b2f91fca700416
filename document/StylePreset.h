// TStylePreset: the look of a text layer under a name, kept in a file of its
// own (NAME.tvnpreset) that people share. The file is written in the design
// file's own syntax and read by its reader and key table, but holds only the
// look's keys:
//   [color]       TextColor
//   [gradual]     every key (Gradual, StartColor, EndColor, Layout)
//   [shadow]      every key
//   [effect]      Blur, Alpha, Noise, Spray, Quality (not Angle: a rotation
//                 is layout)
//   [stroke], [glow], [innershadow], [bevel]: every key
// Never the text or its layout, the font, the texture picture, the
// background or a composition's placement. A preset stands for the whole
// look: applying it sets every look key, those its file leaves out to their
// defaults, so that a neon preset after a chrome one leaves no bevel behind.
#pragma once

#include "document/Design.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TDesignKey;

// A file that holds no style preset at all.
class EInvalidPreset : public EInvalidDesign {
public:
    using EInvalidDesign::EInvalidDesign;
};

struct TStylePreset {
    static constexpr const char* Extension = "tvnpreset";

    // The preset's name: its file's name without the extension.
    QString Name;
    // The look, in a design whose other keys hold their defaults.
    TDesign Look;

    // Whether Key belongs to a preset.
    static bool IsLookKey(const TDesignKey& Key);

    // The look of Design under Name.
    static TStylePreset Capture(const QString& Name, const TDesign& Design);
    // Sets Design's look keys to the preset's; nothing else changes (its
    // text, font, layout, placement, layers and unknown keys stay).
    void ApplyTo(TDesign& Design) const;

    // Reads the look from Ini; FileName names the file in messages. Keys
    // that are no part of a preset (the text, the font ...) are said in
    // Notes and not read. Raises EInvalidPreset when Ini holds none of a
    // preset's keys.
    static TStylePreset Read(TCustomIniFile& Ini, const QString& FileName,
                             std::vector<TDesignNote>* Notes = nullptr);
    // Raises EFOpenError when the file cannot be read, EInvalidPreset when it
    // holds no preset.
    static TStylePreset Load(const QString& FileName, std::vector<TDesignNote>* Notes = nullptr);
    // Every look key, the preset's sections in the design file's order.
    void Write(TCustomIniFile& Ini) const;
    // Writes the whole file at once; raises EWriteError, leaving any old file
    // as it was, when that fails.
    void Save(const QString& FileName) const;

    friend bool operator==(const TStylePreset&, const TStylePreset&) = default;
};

// "FILE:LINE: note" for each note, as the renderer says a design's.
QStringList PresetNoteTexts(const QString& FileName, const std::vector<TDesignNote>& Notes);

// The presets that come with the program: installed under
// share/tessavane/presets, in the build beside the program.
QString BuiltInPresetsFolder();
// The user's own presets: AppDataLocation/presets (not made here).
QString UserPresetsFolder();
// The preset files of Folder, by name.
QStringList PresetFiles(const QString& Folder);
// A user's name made into a file name: no folder separators, no leading dot.
QString PresetFileName(const QString& Name);
