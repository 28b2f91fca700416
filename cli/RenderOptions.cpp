/*
 * Turns the renderer's argument list into one filled TRenderOptions, or ends in a Usage message
 * naming the option at fault. ParseRenderOptions does the work in a fixed order: it rewrites
 * options whose value may be left out, lets Qt's parser split the list, reads and range-checks
 * each value, and last checks which options may stand together. The helpers before it resolve
 * presets and formats, repair the help text and word the parser's errors. Values that may be
 * absent stay as empty optionals or empty strings, so that later code can tell "not given" from a
 * given 0. FormatFor and UnescapeText work on their own, without the parser.
 */
#include "cli/RenderOptions.h"

#include "cli/RowDesign.h"
#include "cli/SchedulerShard.h"
#include "document/DataTable.h"
#include "document/TextLines.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The preset a --preset value names: a file, else a saved or built-in preset
// of that name (case, and - or _ for a blank, not counting).
void ReadPresetOption(const QString& Value, TRenderOptions& Options) {
    // A path to an existing file wins over a preset's name: a file called Neon in the working
    // folder is loaded before a preset named Neon is looked for. A folder of that name is no file,
    // so it does not get in the way.
    QString File = Value;
    if (!QFileInfo(Value).isFile()) {
        // Both sides of the comparison are brought to one form: "Retro_3D", "retro-3d" and " Retro
        // 3D " all become "retro 3d", as simplified() trims the ends and joins runs of blanks.
        const auto Key = [](QString Name) {
            return Name.replace(u'-', u' ').replace(u'_', u' ').simplified().toLower();
        };
        QStringList Known;
        // File doubles as the "found" flag from here on, so the value typed must be cleared first;
        // otherwise the test for an empty File would not hold and no preset would be taken.
        File.clear();
        for (const QString& Folder : {UserPresetsFolder(), BuiltInPresetsFolder()})
            for (const QString& Path : PresetFiles(Folder)) {
                // Only the last extension is dropped, so a preset's name may hold dots itself:
                // "My.Neon.tvnpreset" is "My.Neon".
                const QString Name = QFileInfo(Path).completeBaseName();
                // The first match stays, and the user's folder is searched first, so a saved
                // preset hides a built-in one of the same name. The loop still runs to its end,
                // since Known has to list every name for the message below.
                if (File.isEmpty() && Key(Name) == Key(Value))
                    File = Path;
                // Names go in as they are spelled on disk, not in the compared form, and one that
                // is in both folders is listed twice.
                Known << Name;
            }
        // Only a name can end here: a value that is a file skipped the whole block with File still
        // set to it.
        if (File.isEmpty())
            Usage(QStringLiteral("--preset: no preset file or preset named '%1'; the presets "
                                 "are: %2")
                      .arg(Value, Known.isEmpty() ? QStringLiteral("none found")
                                                  : Known.join(QStringLiteral(", "))));
    }
    // Load reports in two ways: what it can live with goes into Notes, and a preset it cannot use
    // is thrown as an Exception, which becomes a usage error under the option's name.
    std::vector<TDesignNote> Notes;
    try {
        Options.Preset = TStylePreset::Load(File, &Notes);
    } catch (const Exception& Error) {
        Usage(QStringLiteral("--preset: ") + QString::fromStdString(Error.Message()));
    }
    // The notes are turned into text here, while the resolved path is at hand; Options keeps the
    // preset itself but not where it came from.
    Options.PresetWarnings = PresetNoteTexts(File, Notes);
}

// The value of a numeric option, or nothing when it was not given. Nothing is not the same as 0:
// "--blur 0" sets the blur to 0, while no --blur leaves Options.Blur empty. Callers that need a
// plain number add value_or with a default.
std::optional<int> Number(const QCommandLineParser& Parser, const QString& Name, int Low,
                          int High) {
    // Without this test an absent option would reach WholeArgument as an empty string, since
    // value() returns one for an option that is not set.
    if (!Parser.isSet(Name))
        return std::nullopt;
    return WholeArgument(Name, Parser.value(Name), Low, High);
}

// A format named as an extension is: png, gif, jpg (or jpeg), bmp, webp.
std::optional<TImageFormat> FormatNamed(const QString& Name) {
    // A made-up file name lets the extension lookup answer for --format too, so the two ways of
    // choosing a format accept the same spellings. The caller has put Name in lower case already.
    return FormatOfFileName((QStringLiteral("image.") + Name).toStdU16String());
}

} // namespace

// The format a file is written in, the first of three that applies: --format, the name's
// extension, PNG. So "--format webp -o a.png" writes WebP into a.png. ParseRenderOptions refuses
// an --output name that would need the last step, so PNG is the fallback for names that come from
// elsewhere.
TImageFormat TRenderOptions::FormatFor(const QString& FileName) const {
    if (Format)
        return *Format;
    if (const auto ByName = FormatOfFileName(FileName.toStdU16String()))
        return *ByName;
    return ifPng;
}

namespace {

// Options whose value may be left out, which the parser cannot take: "--fit"
// with a number after it takes it as its margin, else 0; "--keys" and
// "--list-fonts" take a format only as "--keys=json".
QStringList WithOptionalValues(const QStringList& Arguments) {
    // Rewrites the list before Qt sees it. "--fit 12 a.tvn" becomes "--fit=12 a.tvn", and "--fit
    // a.tvn" becomes "--fit=0 a.tvn", so that the design's name is not swallowed as the margin.
    // Forms that already carry a value, such as "--fit=12" or "--keys=json", match none of the
    // tests and pass unchanged.
    QStringList Result;
    for (qsizetype I = 0; I < Arguments.size(); ++I) {
        const QString& Argument = Arguments[I];
        if (Argument == QLatin1String("--keys") || Argument == QLatin1String("--list-fonts")) {
            // The "=text" form ties the value to the option; a bare "--keys" would make the parser
            // take the next argument as its value, or fail at the end of the list.
            Result << Argument + QStringLiteral("=text");
            continue;
        }
        if (Argument != QLatin1String("--fit")) {
            Result << Argument;
            continue;
        }
        // Stays false when --fit is the last argument, which the bounds test guards. Any whole
        // number counts, a negative one too: "--fit -5" becomes "--fit=-5" and is left for the
        // range check on the margin, rather than read as an option named 5.
        bool Number = false;
        if (I + 1 < Arguments.size())
            Arguments[I + 1].toInt(&Number);
        Result << QStringLiteral("--fit=") + (Number ? Arguments[++I] : QStringLiteral("0"));
    }
    return Result;
}

// The parser's help with the program's name, and the values that may be left
// out shown so.
QString HelpText(const QCommandLineParser& Parser) {
    // The replacements work on Qt's finished layout, and each option's new text is as long as the
    // old one (18 characters for the --keys pair with its blanks, 21 for --list-fonts), which
    // keeps the descriptions in their column. They match the value names given in the option
    // table: rename "margin" or "format" there and the line keeps its raw form without any error.
    QString Text = Parser.helpText();
    Text.replace(QLatin1String("<executable_name>"), QLatin1String("tessavane-render"));
    Text.replace(QLatin1String("--fit <margin>"), QLatin1String("--fit [margin]"));
    Text.replace(QLatin1String("--keys <format>   "), QLatin1String("--keys[=json]     "));
    Text.replace(QLatin1String("--list-fonts <format>"), QLatin1String("--list-fonts[=json]  "));
    return Text;
}

// The parser's error, with the nearest option to one mistyped.
QString ParseError(const QCommandLineParser& Parser, const QList<QCommandLineOption>& Options) {
    // An empty list means the parse failed for another reason, such as a missing value, and then
    // Qt's own message is the right one.
    const QStringList Unknown = Parser.unknownOptionNames();
    if (Unknown.isEmpty())
        return Parser.errorText();
    // One-letter names are left out of the candidates: almost any short typo is near one of them,
    // and the hint is always written with two dashes, which suits long names only.
    std::vector<UnicodeString> Names;
    for (const QCommandLineOption& Option : Options)
        for (const QString& Name : Option.names())
            if (Name.size() > 1)
                Names.push_back(Name.toStdU16String());
    // Only the first unknown option is reported, with one dash or two by its length. An empty Near
    // means that no name was close enough, and the hint is dropped.
    const QString Near = QString::fromStdU16String(NearestName(Unknown[0].toStdU16String(), Names));
    return QStringLiteral("unknown option %1%2%3 (see tessavane-render --help)")
        .arg(Unknown[0].size() > 1 ? QStringLiteral("--") : QStringLiteral("-"), Unknown[0],
             Near.isEmpty() ? QString() : QStringLiteral("; did you mean --%1?").arg(Near));
}

// "text" or "json", the value of --Option.
QString ReferenceFormat(const QString& Option, const QString& Value) {
    // man and html are the reference's pages, for the script that writes them.
    const QStringList Formats{QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("man"),
                              QStringLiteral("html")};
    // ChoiceArgument returns a position in the list it was given. The shorter list for
    // --list-fonts is the front of the full one, so its positions fit Formats as well; text and
    // json must therefore stay the first two.
    return Formats[ChoiceArgument(Option, Value,
                                  Option == QLatin1String("keys") ? Formats : Formats.mid(0, 2))];
}

} // namespace

// Resolves the two escapes from left to right, taking both characters of a pair at once. So a
// doubled backslash followed by n gives a backslash and the letter n, not a new line, which two
// plain replacements in a row would get wrong. A backslash before any other character, or at the
// very end, stays as it is.
QString UnescapeText(const QString& Text) {
    QString Result;
    Result.reserve(Text.size());
    for (qsizetype At = 0; At < Text.size(); ++At) {
        const QChar C = Text[At];
        if (C == u'\\' && At + 1 < Text.size() && (Text[At + 1] == u'n' || Text[At + 1] == u'\\')) {
            Result += Text[At + 1] == u'n' ? QChar(u'\n') : QChar(u'\\');
            // Skips the second character of the pair; without it that character would be read
            // again, and a doubled backslash could start a new escape.
            ++At;
        } else {
            Result += C;
        }
    }
    // Breaks typed as they are: CR LF or CR alone is one new line.
    return QString::fromStdU16String(WithLineFeeds(Result.toStdU16String()));
}

// Reads in stages, and the order counts. Help and version return first, so that nothing else is
// asked of the command line; then each option's own value is checked; then the reference options
// return, as they need no output; only then are the combinations of designs, table and output
// checked. The code after a failed check uses the value as if it were good, so it counts on Usage
// not returning.
TRenderOptions ParseRenderOptions(const QStringList& Arguments) {
    QCommandLineParser Parser;
    Parser.setApplicationDescription(
        QStringLiteral("Renders Tessavane designs (.tvn files) as images, exactly as the "
                       "window's preview shows them. Without a design, renders the window's "
                       "start-up preview.\n\nExample:\n  tessavane-render -o title.png "
                       "examples/sunset.tvn"));
    // These two are kept so that they can be asked about after the parse. parse(), unlike
    // process(), neither prints nor exits for them, which leaves both to the caller.
    const QCommandLineOption Help = Parser.addHelpOption();
    const QCommandLineOption Version = Parser.addVersionOption();
    // The table is a variable because ParseError also searches it for the nearest name. An entry
    // with a third string takes a value, one without is a plain switch. The ranges in the texts
    // are repeated in the checks further down, so a change to one needs a change to the other.
    const QList<QCommandLineOption> Known{
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("Write one design to <file>; the format follows its extension "
                        "(.png, .gif, .jpg, .bmp, .webp). '-' writes to standard output and needs "
                        "--format."),
         QStringLiteral("file")},
        {{QStringLiteral("d"), QStringLiteral("output-dir")},
         QStringLiteral(
             "Write each NAME.tvn to <dir>/NAME.<format>; <dir> and its parents are made "
             "when missing."),
         QStringLiteral("dir")},
        {QStringLiteral("format"),
         QStringLiteral("png, gif, jpg, bmp or webp (default png with "
                        "--output-dir)."),
         QStringLiteral("format")},
        {QStringLiteral("size"),
         QStringLiteral("The preview's size (default 592x163, the window's)."),
         QStringLiteral("WxH")},
        {QStringLiteral("text"),
         QStringLiteral("The text, instead of the design's: \\n starts a new line (at most "
                        "20), \\\\ is a backslash."),
         QStringLiteral("text")},
        {QStringLiteral("align"),
         QStringLiteral("Align the lines to each other: centre (default), left or right."),
         QStringLiteral("side")},
        {QStringLiteral("line-spacing"),
         QStringLiteral("The distance between baselines in percent of the font's height, 50 to "
                        "300 (default 100)."),
         QStringLiteral("percent")},
        {QStringLiteral("letter-spacing"),
         QStringLiteral("Extra space after each character in hundredths of the font size, -50 "
                        "to 200 (default 0)."),
         QStringLiteral("n")},
        {QStringLiteral("arc"),
         QStringLiteral("Bend the lines on an arc spanning <degrees>, -360 to 360: positive "
                        "bulges up, negative down, 0 straight."),
         QStringLiteral("degrees")},
        {QStringLiteral("font"), QStringLiteral("The font family."), QStringLiteral("family")},
        {QStringLiteral("font-size"), QStringLiteral("The font size in points, 1 to 200."),
         QStringLiteral("points")},
        {QStringLiteral("blur"), QStringLiteral("Blur, 0 to 100."), QStringLiteral("n")},
        {QStringLiteral("alpha"), QStringLiteral("Opacity in percent, 0 to 100."),
         QStringLiteral("n")},
        {QStringLiteral("angle"), QStringLiteral("Rotation in degrees, -360 to 360."),
         QStringLiteral("n")},
        {QStringLiteral("noise"), QStringLiteral("Colour noise, 0 to 255."), QStringLiteral("n")},
        {QStringLiteral("spray"), QStringLiteral("Spray distance, 0 to 255."), QStringLiteral("n")},
        {QStringLiteral("data"),
         QStringLiteral("Render one picture for each row of a table (CSV with a header row, a "
                        "JSON array of objects, or JSON Lines): {column} in the design's text "
                        "takes the row's value, and a column named after a design key "
                        "(TextColor, Size, ...) sets it. Needs --output-dir."),
         QStringLiteral("file")},
        {QStringLiteral("data-format"),
         QStringLiteral("csv, json or jsonl, when the table's extension does not say."),
         QStringLiteral("format")},
        {QStringLiteral("name"),
         QStringLiteral("The pictures' names with --data: {column} and {row} (the row's number, "
                        "zero-padded), default {design}-{row}; the format's extension is added."),
         QStringLiteral("pattern")},
        {QStringLiteral("first"), QStringLiteral("With --data: only the table's first <n> rows."),
         QStringLiteral("n")},
        {QStringLiteral("row-keys"),
         QStringLiteral("With --data: the only design keys a row may set (TextColor,Size,...), "
                        "or none; a column of another key is a plain column."),
         QStringLiteral("list")},
        {QStringLiteral("row-budget"),
         QStringLiteral("With --data: the most work a row may ask for, in millions of units "
                        "(pixels times a cost a pixel for the quality and styles; default 4096); "
                        "a row past it is refused, not drawn."),
         QStringLiteral("millions")},
        {QStringLiteral("progress"),
         QStringLiteral("With --data: write \"progress DONE TOTAL\" on standard output as each "
                        "row is done.")},
        {QStringLiteral("webp-quality"),
         QStringLiteral("Write WebP lossy at quality <n> (0 to 100) instead of lossless."),
         QStringLiteral("n")},
        {QStringLiteral("stroke"),
         QStringLiteral("Stroke the letters: a band WIDTH pixels wide (1 to 64) in COLOR "
                        "(white, #RRGGBB, ...; default the design's) outside, centred on or "
                        "inside their edge (default the design's)."),
         QStringLiteral("WIDTH[,COLOR[,outside|centre|inside]]")},
        {QStringLiteral("glow"),
         QStringLiteral("An outer glow SIZE pixels wide (0 to 100) in COLOR (default the "
                        "design's)."),
         QStringLiteral("SIZE[,COLOR]")},
        {QStringLiteral("quality"),
         QStringLiteral("Anti-aliasing: high, normal (default), low, none, or best (the "
                        "font's full anti-aliasing: solid text exactly its colour); a design "
                        "may ask for best itself."),
         QStringLiteral("quality")},
        {QStringLiteral("transparent"),
         QStringLiteral("A transparent background: PNG and WebP with real alpha, GIF with "
                        "one transparent colour; JPEG and BMP show the window colour.")},
        {QStringLiteral("scale"),
         QStringLiteral(
             "Draw the design <n> times larger, 1 to 4: the picture, font, shadow, "
             "spray, blur, outline and styles grow together, so it looks like the 1x one "
             "enlarged, only sharper."),
         QStringLiteral("n")},
        {QStringLiteral("fit"),
         QStringLiteral("Make the picture the smallest box holding everything the text, its "
                        "shadow and its styles draw, plus [margin] pixels on each side (default "
                        "0), instead of "
                        "the preview's size."),
         QStringLiteral("margin")},
        {{QStringLiteral("j"), QStringLiteral("jobs")},
         QStringLiteral("Render <n> designs at once (default: one for each core). Each design's "
                        "noise and spray start afresh, so the files are the same for any <n>, "
                        "in any order, and as when the design is rendered alone."),
         QStringLiteral("n")},
        {QStringLiteral("shard"),
         QStringLiteral("Render only every N-th design from the K-th (1 to N), to split one "
                        "file list across machines: run K=1..N with the same list. 'auto' takes "
                        "K and N from a Slurm job array, 'auto/N' K from a Slurm, AWS Batch or "
                        "Kubernetes Indexed Job task."),
         QStringLiteral("K/N|auto[/N]")},
        {QStringLiteral("set"),
         QStringLiteral("Set any key of the design (see --keys), as in a design file: "
                        "font.Size=40, color.TextColor=#1F2A44, stroke.Stroke=on. Repeatable; "
                        "applied over the design file, before the other options."),
         QStringLiteral("SECTION.KEY=VALUE")},
        {QStringLiteral("bold"), QStringLiteral("Bold letters (--set font.Bold=1).")},
        {QStringLiteral("italic"), QStringLiteral("Italic letters (--set font.Italic=1).")},
        {QStringLiteral("color"),
         QStringLiteral("The letters' colour: #RRGGBB, #RGB, a name such as navy, or a number "
                        "as in a design file (--set color.TextColor=...)."),
         QStringLiteral("colour")},
        {QStringLiteral("background"),
         QStringLiteral("The background's colour (--set color.BackgroundColor=...)."),
         QStringLiteral("colour")},
        {QStringLiteral("preset"),
         QStringLiteral("Apply a style preset to the design (its first layer): a .tvnpreset "
                        "file, or the name of a built-in or saved preset such as Neon or "
                        "\"Retro 3D\". Its look (colour, gradient, shadow, effects and styles) "
                        "replaces the design's; --set and the other options apply over it."),
         QStringLiteral("FILE|NAME")},
        {{QStringLiteral("q"), QStringLiteral("quiet")},
         QStringLiteral("No progress line: a batch or data run on a terminal shows one (done, "
                        "rate, time left) on standard error, and a summary at the end.")},
        {QStringLiteral("update"),
         QStringLiteral("Render only the pictures whose output is missing or whose inputs "
                        "changed (the design after the options and the row, its texture, "
                        "its font's file, the picture's settings, this program's version), "
                        "as recorded in the manifest (.tessavane-manifest.jsonl in the output "
                        "folder, or --manifest); a stopped run carries on where it left off.")},
        {QStringLiteral("manifest"),
         QStringLiteral("Append a JSON line for each picture to <file> (key, row or design, "
                        "output, bytes, sha256, status), once the picture is in place; "
                        "emptied first unless --update reads it."),
         QStringLiteral("file")},
        {QStringLiteral("strict"),
         QStringLiteral("Treat every warning as an error (exit 2, nothing written): an unknown "
                        "key or section, a value not of its type or out of its range, a font "
                        "that is not installed, text cut by --size.")},
        {QStringLiteral("keys"),
         QStringLiteral("List every section and key of a design file with its type, range, "
                        "default and meaning; =json as JSON."),
         QStringLiteral("format")},
        {QStringLiteral("print-design"),
         QStringLiteral("Print the whole design <file> means ('-': standard input), every key "
                        "with its value and defaults filled in, with the options' changes."),
         QStringLiteral("file")},
        {QStringLiteral("list-fonts"),
         QStringLiteral("List the installed font families; =json as JSON."),
         QStringLiteral("format")},
    };
    // The options must be added before the parse and before HelpText, since both work from what
    // the parser has been told.
    Parser.addOptions(Known);
    Parser.addPositionalArgument(QStringLiteral("designs"), QStringLiteral("Design files."),
                                 QStringLiteral("[DESIGN.tvn ...]"));

    TRenderOptions Options;
    // A list that does not parse is refused before help is looked at, so "--help" beside a
    // misspelt option gives the error and not the help.
    if (!Parser.parse(WithOptionalValues(Arguments)))
        Usage(ParseError(Parser, Known));
    Options.Help = Parser.isSet(Help);
    Options.Version = Parser.isSet(Version);
    // Filled before the early return, because a caller that sees Help set needs the text, and the
    // parser is gone by then.
    Options.HelpText = HelpText(Parser);
    if (Options.Help || Options.Version)
        return Options;
    Options.Strict = Parser.isSet(QStringLiteral("strict"));
    Options.Quiet = Parser.isSet(QStringLiteral("quiet"));
    Options.Update = Parser.isSet(QStringLiteral("update"));
    // value() is empty both for an absent option and for one given an empty value, hence the
    // separate isSet test. The same pair of tests comes back below for --print-design, --output
    // and --data.
    Options.Manifest = Parser.value(QStringLiteral("manifest"));
    if (Parser.isSet(QStringLiteral("manifest")) && Options.Manifest.isEmpty())
        Usage(QStringLiteral("--manifest: expected a file"));
    // The four shorthands become ordinary key settings and go in ahead of those from --set,
    // whatever their order on the command line. Settings therefore lists "--set font.Bold=0" after
    // --bold even when it was typed first.
    if (Parser.isSet(QStringLiteral("bold")))
        Options.Settings.push_back(
            KeySetting(QStringLiteral("bold"), u"Bold", QStringLiteral("1")));
    if (Parser.isSet(QStringLiteral("italic")))
        Options.Settings.push_back(
            KeySetting(QStringLiteral("italic"), u"Italic", QStringLiteral("1")));
    if (Parser.isSet(QStringLiteral("color")))
        Options.Settings.push_back(KeySetting(QStringLiteral("color"), u"TextColor",
                                              Parser.value(QStringLiteral("color"))));
    if (Parser.isSet(QStringLiteral("background")))
        Options.Settings.push_back(KeySetting(QStringLiteral("background"), u"BackgroundColor",
                                              Parser.value(QStringLiteral("background"))));
    // values() gives every occurrence in the order typed, which makes --set repeatable; the
    // options read with value() keep only the last one given.
    for (const QString& Setting : Parser.values(QStringLiteral("set")))
        Options.Settings.push_back(ParseKeySetting(QStringLiteral("set"), Setting));
    // The preset is loaded here but kept apart from Settings, so that whoever applies them can put
    // the settings over it.
    if (Parser.isSet(QStringLiteral("preset")))
        ReadPresetOption(Parser.value(QStringLiteral("preset")), Options);
    if (Parser.isSet(QStringLiteral("keys")))
        Options.Keys =
            ReferenceFormat(QStringLiteral("keys"), Parser.value(QStringLiteral("keys")));
    if (Parser.isSet(QStringLiteral("list-fonts")))
        Options.ListFonts = ReferenceFormat(QStringLiteral("list-fonts"),
                                            Parser.value(QStringLiteral("list-fonts")));
    // An empty name has to be refused, since an empty PrintDesign is how the later code knows that
    // the option was not given.
    Options.PrintDesign = Parser.value(QStringLiteral("print-design"));
    if (Parser.isSet(QStringLiteral("print-design")) && Options.PrintDesign.isEmpty())
        Usage(QStringLiteral("--print-design: no file name"));

    Options.Designs = Parser.positionalArguments();
    Options.Output = Parser.value(QStringLiteral("output"));
    Options.OutputDir = Parser.value(QStringLiteral("output-dir"));
    Options.Transparent = Parser.isSet(QStringLiteral("transparent"));
    // Text is set even when the value is empty, so "--text ''" replaces the design's text with
    // nothing, while leaving the option out keeps it.
    if (Parser.isSet(QStringLiteral("text"))) {
        Options.Text = UnescapeText(Parser.value(QStringLiteral("text")));
        // Counted after the unescaping, when every break has become one line feed: "a\nb" has one
        // and makes 2 lines. A break at the end adds an empty line that counts too, and an empty
        // text is 1 line.
        if (const qsizetype Lines = Options.Text->count(u'\n') + 1; Lines > qsizetype(MaxTextLines))
            Usage(QStringLiteral("--text: the text has %1 lines; a design holds at most %2")
                      .arg(Lines)
                      .arg(MaxTextLines));
    }
    // What is stored is the position in this list (centre 0, left 1, right 2), so the order of the
    // words is part of the meaning and must not be changed alone.
    if (Parser.isSet(QStringLiteral("align")))
        Options.Align = ChoiceArgument(
            QStringLiteral("align"), Parser.value(QStringLiteral("align")),
            {QStringLiteral("centre"), QStringLiteral("left"), QStringLiteral("right")});
    Options.LineSpacing = Number(Parser, QStringLiteral("line-spacing"), 50, 300);
    Options.LetterSpacing = Number(Parser, QStringLiteral("letter-spacing"), -50, 200);
    Options.Arc = Number(Parser, QStringLiteral("arc"), -360, 360);
    if (Parser.isSet(QStringLiteral("font")))
        Options.Font = Parser.value(QStringLiteral("font"));
    Options.FontSize = Number(Parser, QStringLiteral("font-size"), 1, 200);
    Options.Blur = Number(Parser, QStringLiteral("blur"), 0, 100);
    Options.Alpha = Number(Parser, QStringLiteral("alpha"), 0, 100);
    Options.Angle = Number(Parser, QStringLiteral("angle"), -360, 360);
    Options.Noise = Number(Parser, QStringLiteral("noise"), 0, 255);
    Options.Spray = Number(Parser, QStringLiteral("spray"), 0, 255);
    // Left empty for lossless output. Whether the output is WebP at all cannot be told yet, so
    // that check is the last one of the function.
    Options.Encoding.WebpQuality = Number(Parser, QStringLiteral("webp-quality"), 0, 100);
    Options.Data = Parser.value(QStringLiteral("data"));
    Options.DataFormat = Parser.value(QStringLiteral("data-format")).toLower();
    Options.NamePattern = Parser.value(QStringLiteral("name"));
    try { // a pattern's braces are checked once, not on every row
        // A trial run whose result is thrown away. The table's columns are not known yet, so the
        // lookup answers each name with the name itself and refuses only an empty one; a column
        // that does not exist is not noticed here. Without --name the pattern is empty and there
        // is nothing to fill.
        FillPlaceholders(Options.NamePattern, [](const QString& Name) {
            return Name.isEmpty() ? std::nullopt : std::optional<QString>(Name);
        });
    } catch (const ERowError& Error) {
        Usage(QStringLiteral("--name: ") + QString::fromUtf8(Error.what()));
    }
    // The range starts at 1, which leaves 0 free to mean that no limit was given; --jobs below
    // does the same.
    Options.FirstRows = Number(Parser, QStringLiteral("first"), 1, 1000000000).value_or(0);
    Options.Progress = Parser.isSet(QStringLiteral("progress"));
    if (Parser.isSet(QStringLiteral("row-keys"))) {
        if (!Parser.isSet(QStringLiteral("data")))
            Usage(QStringLiteral("--row-keys goes with --data"));
        // Put in lower case once, so "TextColor, Size" is checked and stored as "textcolor" and
        // "size". Code that compares column names with RowKeys has to expect that form.
        const QString Keys = Parser.value(QStringLiteral("row-keys")).trimmed().toLower();
        // Creates the list before anything is added. "none" thus leaves a list that is present but
        // empty, so no key is allowed, which differs from no list at all when the option is
        // absent.
        Options.RowKeys.emplace();
        if (Keys != QLatin1String("none"))
            for (const QString& Key : Keys.split(u',', Qt::SkipEmptyParts)) {
                // The blanks around a name are dropped here, and empty parts, as in "size,,angle",
                // were skipped by the split.
                if (!IsDesignKey(Key.trimmed()))
                    Usage(QStringLiteral("--row-keys: '%1' is not a design key a row may set")
                              .arg(Key.trimmed()));
                Options.RowKeys->append(Key.trimmed());
            }
    }
    if (Parser.isSet(QStringLiteral("row-budget"))) {
        if (!Parser.isSet(QStringLiteral("data")))
            Usage(QStringLiteral("--row-budget goes with --data"));
        // Number returns nothing only for an option that is not set, and isSet was tested just
        // above, so there is a value to take.
        Options.RowBudget = *Number(Parser, QStringLiteral("row-budget"), 1, 1000000000);
    }
    if (Parser.isSet(QStringLiteral("stroke")))
        Options.Styles.Stroke = ParseStrokeOverride(Parser.value(QStringLiteral("stroke")));
    if (Parser.isSet(QStringLiteral("glow")))
        Options.Styles.Glow = ParseGlowOverride(Parser.value(QStringLiteral("glow")));
    Options.Jobs = Number(Parser, QStringLiteral("jobs"), 1, 256).value_or(0);
    // Defaults to 1 rather than to empty, because the size check below multiplies by it in every
    // case.
    Options.Scale = Number(Parser, QStringLiteral("scale"), 1, 4).value_or(1);
    // Stays optional, since a margin of 0 is a real request: it fits the picture tightly, while
    // nothing keeps the preview's size.
    Options.FitMargin = Number(Parser, QStringLiteral("fit"), 0, 1000);
    if (Parser.isSet(QStringLiteral("shard"))) {
        // Gives the "auto" forms as K/N, so that one pattern and one range check serve both what
        // was typed and what the scheduler says.
        const QString Text = SchedulerShard(Parser.value(QStringLiteral("shard")));
        const QRegularExpressionMatch Match =
            QRegularExpression(QStringLiteral("^(\\d{1,6})/(\\d{1,6})$")).match(Text);
        // At most six digits each, so toInt cannot overflow. A text that does not match gives
        // empty captures and so zeros, which the test below refuses anyway. "2/4" gives 2 and 4;
        // "5/4" and "0/4" are refused. The index is stored as typed, counting from 1.
        const int Index = Match.captured(1).toInt(), Count = Match.captured(2).toInt();
        if (!Match.hasMatch() || Count < 1 || Index < 1 || Index > Count)
            Usage(QStringLiteral("--shard: expected K/N with 1 <= K <= N <= 999999, such as 2/4, "
                                 "not '%1'")
                      .arg(Text));
        Options.ShardIndex = Index;
        Options.ShardCount = Count;
    }

    if (Parser.isSet(QStringLiteral("format"))) {
        // Lower case before the lookup, so "PNG" works like "png"; the message shows the name in
        // that form too.
        const QString Name = Parser.value(QStringLiteral("format")).toLower();
        Options.Format = FormatNamed(Name);
        if (!Options.Format)
            Usage(
                QStringLiteral("--format: '%1' is not one of png, gif, jpg, bmp, webp").arg(Name));
    }
    if (Parser.isSet(QStringLiteral("quality"))) {
        // Runs in step with the words below: "best" is at position 4 and picks aqBest. A new
        // quality has to go into both lists at the same place.
        const TAAQuality Qualities[] = {aqHigh, aqNormal, aqLow, aqNone, aqBest};
        Options.Quality = Qualities[ChoiceArgument(
            QStringLiteral("quality"), Parser.value(QStringLiteral("quality")),
            {QStringLiteral("high"), QStringLiteral("normal"), QStringLiteral("low"),
             QStringLiteral("none"), QStringLiteral("best")})];
    }
    if (Parser.isSet(QStringLiteral("size"))) {
        const QString Text = Parser.value(QStringLiteral("size"));
        const QRegularExpressionMatch Match =
            QRegularExpression(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$")).match(Text);
        if (!Match.hasMatch())
            Usage(QStringLiteral("--size: expected WIDTHxHEIGHT, such as 592x163, not '%1'")
                      .arg(Text));
        // Five digits at most keep toInt from overflowing, so 99999 reaches the range check as
        // itself and is refused there.
        const int Width = Match.captured(1).toInt();
        const int Height = Match.captured(2).toInt();
        if (Width < 1 || Height < 1 || Width > 16384 || Height > 16384)
            Usage(QStringLiteral("--size: %1 is out of range (1 to 16384 each way)").arg(Text));
        // A few bitmaps of this size are held at once; keep them within reason.
        if (qint64(Width) * Height > 64ll * 1024 * 1024)
            Usage(QStringLiteral("--size: %1 is too large (at most 64 million pixels)").arg(Text));
        // SizeGiven is needed beside Size, which holds a value either way: asking for the default
        // size by name could not be told from not asking.
        Options.Size = QSize(Width, Height);
        Options.SizeGiven = true;
    }
    // Scaling multiplies both sides, so the area grows with the square of the scale. 3840x2160 is
    // 8,294,400 pixels: at scale 2 that is 33,177,600 and passes, at scale 3 it is 74,649,600 and
    // exceeds the limit of 67,108,864. The check stands outside the --size block because the
    // default size is scaled too.
    if (qint64(Options.Size.width()) * Options.Size.height() * Options.Scale * Options.Scale >
        64ll * 1024 * 1024)
        Usage(QStringLiteral("--scale: %1 times %2x%3 is too large (at most 64 million pixels)")
                  .arg(Options.Scale)
                  .arg(Options.Size.width())
                  .arg(Options.Size.height()));

    // The reference writes no picture.
    if (!Options.Keys.isEmpty() || !Options.ListFonts.isEmpty() || !Options.PrintDesign.isEmpty())
        return Options;
    // Standard input can be read through only once, so at most one reader may ask for it, whether
    // that is a design or the table.
    if (Options.Designs.count(QStringLiteral("-")) > 1)
        Usage(QStringLiteral("standard input ('-') can be read as one design only"));
    if (Options.Designs.contains(QStringLiteral("-")) && Options.Data == QLatin1String("-"))
        Usage(QStringLiteral("the design and the table cannot both come from standard input"));

    const bool ToFile = Parser.isSet(QStringLiteral("output"));
    const bool ToFolder = Parser.isSet(QStringLiteral("output-dir"));
    // Equal means both or neither, and ToFile then tells which of the two it was. Past this point
    // exactly one is set, which the checks below rely on.
    if (ToFile == ToFolder)
        Usage(ToFile ? QStringLiteral("give either --output or --output-dir, not both")
                     : QStringLiteral("no output: give --output FILE or --output-dir DIR"));
    // No design at all is allowed with --output, as the start-up preview is drawn then;
    // --output-dir names its files after the designs or rows and so needs one or the other.
    if (ToFile && Options.Designs.size() > 1)
        Usage(QStringLiteral("--output takes one design; use --output-dir for %1")
                  .arg(Options.Designs.size()));
    if (ToFile && Options.Output.isEmpty())
        Usage(QStringLiteral("--output: no file name"));
    // A dash has no extension to take the format from. It gets its own message, since the advice
    // to add an extension in the next check would not help here.
    if (ToFile && Options.Output == QLatin1String("-") && !Options.Format)
        Usage(QStringLiteral("--output -: standard output needs --format"));
    if (ToFile && Options.Output != QLatin1String("-") && !Options.Format &&
        !FormatOfFileName(Options.Output.toStdU16String()))
        Usage(QStringLiteral("--output: '%1' has no .png, .gif, .jpg, .bmp or .webp extension; "
                             "add one or give --format")
                  .arg(Options.Output));
    if (ToFolder && Options.Designs.isEmpty() && !Parser.isSet(QStringLiteral("data")))
        Usage(QStringLiteral("--output-dir needs design files"));
    // A folder that does not exist yet passes; only something else already standing under that
    // name is refused.
    if (ToFolder && QFileInfo::exists(Options.OutputDir) && !QFileInfo(Options.OutputDir).isDir())
        Usage(QStringLiteral("--output-dir: '%1' is a file, not a folder").arg(Options.OutputDir));
    if (Parser.isSet(QStringLiteral("data"))) {
        if (Options.Data.isEmpty())
            Usage(QStringLiteral("--data: no file name"));
        if (!ToFolder)
            Usage(QStringLiteral("--data writes one picture a row: give --output-dir"));
        if (Options.Designs.size() > 1)
            Usage(QStringLiteral("--data takes one design, not %1").arg(Options.Designs.size()));
        // Asked with an empty file name first, so that only the given format is judged and a
        // misspelt one is blamed on --data-format. The second call adds the table's name and fails
        // when neither tells the format.
        if (!Options.DataFormat.isEmpty() && !TDataTable::FormatOf(QString(), Options.DataFormat))
            Usage(QStringLiteral("--data-format: '%1' is not one of csv, json, jsonl")
                      .arg(Options.DataFormat));
        if (!TDataTable::FormatOf(Options.Data, Options.DataFormat))
            Usage(QStringLiteral("--data: '%1' has no .csv, .json or .jsonl extension; give "
                                 "--data-format")
                      .arg(Options.Data));
    } else if (Parser.isSet(QStringLiteral("name")) ||
               Parser.isSet(QStringLiteral("data-format")) ||
               Parser.isSet(QStringLiteral("first")) || Options.Progress) {
        // --row-keys and --row-budget are missing from this message because each made the same
        // demand where it was read.
        Usage(QStringLiteral("--name, --data-format, --first and --progress go with --data"));
    }
    // The format the pictures will have, worked out as for the writing: a single file goes by
    // --format and then its name, a folder by --format or PNG.
    const TImageFormat Written =
        ToFile ? Options.FormatFor(Options.Output) : Options.Format.value_or(ifPng);
    // Checked last because it needs that result. "--webp-quality 80 -d out" is refused, as a
    // folder gets PNG by default; with "--format webp", or with "-o a.webp", it passes.
    if (Options.Encoding.WebpQuality && Written != ifWebp)
        Usage(QStringLiteral("--webp-quality: the output is not WebP; give --format webp or a "
                             ".webp file"));
    return Options;
}
