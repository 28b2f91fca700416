// The renderer's command line: what to render, how, and where to.
#pragma once

#include "cli/KeySettings.h"
#include "cli/StyleOverrides.h"
#include "cli/UsageError.h"
#include "document/ImageExport.h"
#include "document/StylePreset.h"
#include "engine/Quality.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TRenderOptions {
    QStringList Designs;
    QString Output;    // a file, "-" for standard output, or empty
    QString OutputDir; // or a folder for NAME.EXT files
    std::optional<TImageFormat> Format;
    QSize Size{592, 163};
    bool SizeGiven = false; // --size: over a composition's own canvas
    // Drawn this many times larger (1 to 4).
    int Scale = 1;
    // Fit the picture to the text with this margin on each side.
    std::optional<int> FitMargin;
    // When not given, the design's own (best, or normal without the key).
    std::optional<TAAQuality> Quality;
    bool Transparent = false;
    std::optional<QString> Text;
    std::optional<QString> Font;
    std::optional<int> FontSize;
    std::optional<int> Blur;
    std::optional<int> Alpha;
    std::optional<int> Angle;
    std::optional<int> Noise;
    std::optional<int> Spray;
    // The lines' layout: alignment 0 centre, 1 left, 2 right.
    std::optional<int> Align;
    std::optional<int> LineSpacing;
    std::optional<int> LetterSpacing;
    std::optional<int> Arc;
    TStyleOverrides Styles;
    // --set SECTION.KEY=VALUE and its short forms (--bold, --color ...), in
    // the order given: applied over the design file, before the options above.
    std::vector<TKeySetting> Settings;
    // --preset FILE|NAME: a style preset applied to the design (layer 1)
    // before --set and the other options, and what reading it said.
    std::optional<TStylePreset> Preset;
    QStringList PresetWarnings;
    // Every warning (a design's unknown key or mended value, a font not
    // installed, text cut by --size) is an error: exit 2, nothing written.
    bool Strict = false;
    // The reference instead of a render: --keys[=json] lists the design
    // file's keys, --list-fonts[=json] the font families, --print-design FILE
    // the whole design FILE means. Empty when not asked.
    QString Keys;
    QString ListFonts;
    QString PrintDesign;
    // A table of data: one picture a row (with --output-dir and one design).
    QString Data;
    QString DataFormat;  // csv, json or jsonl; empty: the file's extension
    QString NamePattern; // the pictures' names; empty: "{design}-{row}"
    // The design keys a row may set, in lower case; none given: every key.
    std::optional<QStringList> RowKeys;
    // The most work a row may ask for, in millions of units (cli/RowWork.h);
    // a row past it is refused without being drawn.
    static constexpr int64_t DefaultRowBudget = 4096;
    int64_t RowBudget = DefaultRowBudget;
    // Only the table's first rows (0: all of them).
    int64_t FirstRows = 0;
    // Say "progress DONE TOTAL" on standard output after each row.
    bool Progress = false;
    // No progress line on a terminal.
    bool Quiet = false;
    // Draw only the pictures whose inputs changed since the manifest's lines.
    bool Update = false;
    // A JSON line for each picture goes here; empty: in the output folder
    // under --update, else nowhere.
    QString Manifest;
    TEncodeOptions Encoding;
    // Designs rendered at once (0: one for each core the process may use).
    int Jobs = 0;
    // Only every Count-th design from the Index-th (1-based), to split a
    // batch across machines by its file list alone.
    int ShardIndex = 1;
    int ShardCount = 1;
    bool Help = false;
    bool Version = false;
    QString HelpText;

    // The format of one output file: --format, or the output's extension.
    TImageFormat FormatFor(const QString& FileName) const;
};

// --text's escapes: \n starts a new line and \\ is one backslash; any other
// backslash stands as it is. Line breaks typed as they are (CR LF, CR, LF)
// start new lines too.
QString UnescapeText(const QString& Text);

// Raises EUsageError for an unknown option, a bad or out-of-range value, or
// outputs that do not fit the designs given.
TRenderOptions ParseRenderOptions(const QStringList& Arguments);
