// Tables of data and the designs their rows make.
#include "document/DataTable.h"
#include "cli/OutputClaims.h"
#include "cli/RenderOptions.h"
#include "cli/RowDesign.h"
#include "cli/RowWork.h"
#include "cli/SchedulerShard.h"
#include "cli/TableSnapshot.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the way from a table's bytes to the pictures its rows ask for: rows read from CSV and
// JSON, designs made from rows, the shard and the work of a run, and the claims on output names.
// The fixture writes bytes into a temporary folder and flattens what a table yields into one
// string a row, so a test compares whole tables as lists of strings. A refused row becomes a
// string starting with "!", while a table that fails throws EDataError through the fixture to the
// test. The tests of designs, shards, work and claims need no table and build their input by hand.
class Tables : public testing::Test {
protected:
    QString Write(const char* Name, const QByteArray& Bytes) {
        const QString Path = Dir.filePath(QString::fromLatin1(Name));
        // A name used again is overwritten, since opening for writing alone cuts the file to
        // nothing first. The file closes as the function returns, so a table opened on the path
        // finds every byte.
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Path;
    }
    // Every row: its fields as "key=value" in column order, or its problem.
    std::vector<QString> Rows(const QString& Path, TDataFormat Format) {
        TDataTable Table(Path, Format);
        std::vector<QString> Result;
        // One row object serves the whole loop, so Next has to clear the problem and the fields of
        // the row before; the good rows expected after refused ones depend on it.
        TDataRow Row;
        while (Table.Next(Row)) {
            if (Row.Problem) {
                Result.push_back(QStringLiteral("!") + *Row.Problem);
                continue;
            }
            QStringList Fields;
            QStringList Keys = Row.Fields.keys();
            // Sorting makes the string independent of the order of the columns. Capitals sort
            // before small letters, so Bold and Size come ahead of name.
            Keys.sort();
            for (const QString& Key : Keys)
                Fields << Key + u'=' + Row.Fields.value(Key);
            Result.push_back(Fields.join(u'|'));
        }
        return Result;
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(Tables, CsvAsRfc4180WritesIt) {
    // Blank lines give no row, but a line of commas alone gives a row of empty fields. A row with
    // too few or too many fields is reported in its place and the next is read as usual. The byte
    // order mark stands in a literal of its own because the "a" after it would be read as one more
    // hex digit.
    const struct {
        const char* Name;
        QByteArray Bytes;
        std::vector<QString> Expected;
    } Cases[] = {
        {"plain", "a,b\n1,2\n3,4\n", {"a=1|b=2", "a=3|b=4"}},
        {"crlf and bom",
         "\xEF\xBB\xBF"
         "a,b\r\n1,2\r\n",
         {"a=1|b=2"}},
        {"quoted commas, quotes and line breaks",
         "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n\"one\r\ntwo\",z\n",
         {"a=x, y|b=say \"hi\"", "a=one\r\ntwo|b=z"}},
        {"empty fields", "a,b,c\n,,\n\"\",x,\n", {"a=|b=|c=", "a=|b=x|c="}},
        {"blank lines and no final break", "a\n\n1\n\n2", {"a=1", "a=2"}},
        {"ragged rows are reported",
         "a,b\n1\n1,2,3\n4,5\n",
         {"!1 fields, but the header has 2", "!3 fields, but the header has 2", "a=4|b=5"}},
        {"utf-8",
         "n\u00e4me\nGr\u00fc\u00dfe \u6771\u4eac\n",
         {"n\u00e4me=Gr\u00fc\u00dfe \u6771\u4eac"}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Rows(Write("t.csv", Case.Bytes), dfCsv), Case.Expected) << Case.Name;

    {
        // The header is whole, so the table opens; only Next meets the quote that never closes.
        // That fails the table instead of one row, as the end of the row cannot be found.
        TDataTable Open(Write("open.csv", "a\n\"never closed\n"), dfCsv);
        TDataRow Row;
        EXPECT_THROW(Open.Next(Row), EDataError);
    }
    // An empty or missing file already fails in the constructor, before a row is asked for.
    EXPECT_THROW(TDataTable(Write("empty.csv", ""), dfCsv), EDataError);
    EXPECT_THROW(TDataTable(Dir.filePath("missing.csv"), dfCsv), EDataError);
}

TEST_F(Tables, AFieldOfTenMegabytesIsRefusedWithItsRowAndTheRestGoOn) {
    QByteArray Bytes = "a,b\n1,2\n\"";
    // One byte over the limit, inside quotes. The reader must still find the closing quote and the
    // end of that row, or 4,5 would not come back as a row of its own.
    Bytes += QByteArray(TDataTable::MaxFieldBytes + 1, 'x');
    Bytes += "\",3\n4,5\n";
    EXPECT_EQ(Rows(Write("big.csv", Bytes), dfCsv),
              (std::vector<QString>{"a=1|b=2", "!a field is longer than 10 MB", "a=4|b=5"}));
}

// Rows and headers too wide, and rows too long, cost no more than their limit.
TEST_F(Tables, WideAndLongRowsAreRefusedWithinTheirLimits) {
    // One column more than the limit, refused while the table is being opened.
    const QByteArray Wide = QByteArray("x,").repeated(TDataTable::MaxColumns) + "x\n";
    EXPECT_THROW(TDataTable(Write("wide.csv", Wide), dfCsv), EDataError);
    const QByteArray Long(8 << 20, 'x');
    // Each row breaks a different limit. A million commas make 1000001 fields; two runs of 8 MiB
    // are one field of 16 MiB, too long for a field but not for a row; three fields of 8 MiB each
    // pass as fields but make 24 MiB together. The row after them is still read.
    EXPECT_EQ(Rows(Write("t.csv", "a,b\n" + QByteArray(1000000, ',') + "\n" + Long + Long + "\n" +
                                      Long + "," + Long + "," + Long + "\n1,2\n"),
                   dfCsv),
              (std::vector<QString>{"!1000001 fields, but the header has 2",
                                    "!a field is longer than 10 MB",
                                    "!the row is longer than 20 MB", "a=1|b=2"}));
    QByteArray Members = "{";
    // Counting from 0 up to and including the limit gives one member too many.
    for (int I = 0; I <= TDataTable::MaxColumns; ++I)
        Members += "\"" + QByteArray::number(I) + "\":1,";
    // The comma after the last member becomes the closing brace.
    Members.back() = '}';
    EXPECT_EQ(Rows(Write("t.jsonl", Members + "\n{\"a\":1}\n"), dfJsonLines),
              (std::vector<QString>{"!more than 4096 fields", "a=1"}));
    // In JSON the 24 MiB string is reported as a row too long, not as a field too long. The empty
    // object is a row without fields or problem, hence the empty string.
    EXPECT_EQ(
        Rows(Write("t.json", "[" + Members + ",{\"a\":\"" + Long + Long + Long + "\"},{}]"),
             dfJson),
        (std::vector<QString>{"!more than 4096 fields", "!the row is longer than 20 MB", ""}));
}

TEST_F(Tables, JsonArraysAndLines) {
    // Values become the text a CSV cell would hold: true is 1, null is empty, and 1e300 is written
    // 1e+300. Rows need not share their keys, so the second lacks Bold without being refused.
    EXPECT_EQ(Rows(Write("t.json", R"([{"name": "Ada", "Size": 40, "Bold": true, "x": null},
                                       {"name": "Grace", "Size": 12.5, "Far": 1e300}, 7])"),
                   dfJson),
              (std::vector<QString>{"Bold=1|Size=40|name=Ada|x=", "Far=1e+300|Size=12.5|name=Grace",
                                    "!not a JSON object"}));
    // A blank line is skipped, and the last line counts without a line break.
    EXPECT_EQ(
        Rows(Write("t.jsonl", "{\"name\": \"Ada\"}\n\n[1]\n{\"name\": \"Grace\"}"), dfJsonLines),
        (std::vector<QString>{"name=Ada", "!not a JSON object", "name=Grace"}));
    EXPECT_THROW(TDataTable(Write("bad.json", "{\"not\": \"an array\"}"), dfJson), EDataError);
    // An array is split as it is read: what breaks it fails the table when
    // reached, what breaks an element fails that row.
    for (const char* Broken : {"[{\"a\": 1", "[{\"a\": 1},]", "[{\"a\": 1} {}]", "[{}] x", "[\"x"})
        EXPECT_THROW(Rows(Write("broken.json", Broken), dfJson), EDataError) << Broken;
    // Nested values stay JSON text without the spaces between their parts, and 2.50 keeps its
    // zero. The twenty-digit number keeps every digit, which a double would round. The error
    // position counts from 1 within the element: x is the seventh byte of {"a": x}.
    EXPECT_EQ(Rows(Write("t.json", R"( [ {"a": [1, {"b": "x\"y"}, 2.50], "c": {"d": null}},
                                         {"a": x}, {"a": 18446744073709551615}, "s", [], {} ] )"),
                   dfJson),
              (std::vector<QString>{R"(a=[1,{"b":"x\"y"},2.50]|c={"d":null})",
                                    "!not a JSON object (a syntax error at byte 7)",
                                    "a=18446744073709551615", "!not a JSON object",
                                    "!not a JSON object", ""}));
    // An empty array is a table without rows, while an empty CSV file is an error for want of a
    // header.
    EXPECT_TRUE(Rows(Write("empty.json", "\xEF\xBB\xBF[ ]"), dfJson).empty());
    EXPECT_EQ(TDataTable::FormatOf("x.CSV"), dfCsv);
    EXPECT_EQ(TDataTable::FormatOf("x.ndjson"), dfJsonLines);
    // The second argument names the format where the file's ending says nothing; without it there
    // is no answer.
    EXPECT_EQ(TDataTable::FormatOf("x.txt", "json"), dfJson);
    EXPECT_FALSE(TDataTable::FormatOf("x.txt").has_value());
}

// A table replaced or rewritten after it was read changes nothing the run
// reads; a table in UTF-16 or UTF-32 is read as the text it holds.
TEST_F(Tables, ASnapshotIsReadOnceWhateverHappensToTheFile) {
    const QString Path = Write("t.csv", "name\nAda\nGrace\n");
    const TTableSnapshot Snapshot(Path, Dir.path());
    const auto Read = [&] {
        // Each call puts a new table on the same handle, so a table must start at the top of the
        // copy wherever the last one stopped.
        TDataTable Table(Path, dfCsv, Snapshot.Handle());
        std::vector<QString> Names;
        TDataRow Row;
        while (Table.Next(Row))
            Names.push_back(Row.Fields.value("name"));
        return Names;
    };
    const std::vector<QString> Expected{"Ada", "Grace"};
    EXPECT_EQ(Read(), Expected);
    Write("t.csv", "name\nmarble\nmarble\nmarble\n"); // rewritten in place
    EXPECT_EQ(Read(), Expected);
    QFile::remove(Path);
    Write("t.csv", "name\nx\n"); // replaced
    EXPECT_EQ(Read(), Expected);
    // The copy has no name of its own in the folder.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.csv"});

    const QString Text = QStringLiteral("n\u00e4me\nGr\u00fc\u00dfe \u6771\u4eac \U0001F600\n");
    // The mark of UTF-32LE begins with the two bytes that are the whole mark of UTF-16LE, so the
    // longer one has to be tried first. The UTF-32 marks give their length because they hold zero
    // bytes, at which a plain literal would end.
    const struct {
        const char* Encoding;
        QByteArray Bom;
        QStringConverter::Encoding Converter;
    } Encodings[] = {{"UTF-16LE", "\xFF\xFE", QStringConverter::Utf16LE},
                     {"UTF-16BE", "\xFE\xFF", QStringConverter::Utf16BE},
                     {"UTF-32LE", QByteArray("\xFF\xFE\0\0", 4), QStringConverter::Utf32LE},
                     {"UTF-32BE", QByteArray("\0\0\xFE\xFF", 4), QStringConverter::Utf32BE}};
    for (const auto& Encoding : Encodings) {
        // The encoder writes no byte order mark unless told to, so the mark goes in front by hand.
        const QString Wide =
            Write("wide.csv", Encoding.Bom + QStringEncoder(Encoding.Converter).encode(Text));
        const TTableSnapshot Copy(Wide, Dir.path());
        EXPECT_EQ(Copy.Transcoded(), Encoding.Encoding);
        TDataTable Table(Wide, dfCsv, Copy.Handle());
        TDataRow Row;
        ASSERT_TRUE(Table.Next(Row)) << Encoding.Encoding;
        EXPECT_EQ(Row.Fields.value(QStringLiteral("n\u00e4me")),
                  QStringLiteral("Gr\u00fc\u00dfe \u6771\u4eac \U0001F600"))
            << Encoding.Encoding;
    }
    EXPECT_THROW(TTableSnapshot(Dir.filePath("missing.csv"), Dir.path()), EDataError);
    // A folder in place of a file is refused as a missing file is.
    EXPECT_THROW(TTableSnapshot(Dir.path(), Dir.path()), EDataError);
}

TEST(RowDesigns, PlaceholdersKeysAndNames) {
    TDesign Base;
    Base.Text = u"{{Dear}} {name}, {title}";
    TDataRow Row;
    Row.Number = 3;
    // Keys match whatever their case, so "size" sets Size. Text and Image are no design keys: the
    // columns are passed over, and a row can neither replace the text outright nor name a picture
    // file. Other fits nothing and is ignored.
    Row.Fields = {{"name", "Ada"},
                  {"title", "two\nlines"},
                  {"TextColor", "#0000ff"},
                  {"size", "500"},
                  {"Bold", "1"},
                  {"StrokeWidth", "7"},
                  {"Text", "not a key"},
                  {"Image", "/etc/passwd"},
                  {"Other", "x"}};
    const TDesign Design = DesignForRow(Base, Row);
    EXPECT_EQ(Design.Text, u"{Dear} Ada, two\nlines"); // a value's line break starts a line
    EXPECT_EQ(Design.TextColor, 0xFF0000);             // blue, in the file's order
    EXPECT_EQ(Design.Size, 200);                       // limited as the file's value would be
    EXPECT_TRUE(Design.Bold);
    EXPECT_EQ(Design.StrokeWidth, 7);
    EXPECT_TRUE(Design.Image.empty());
    EXPECT_FALSE(IsDesignKey("Text"));
    EXPECT_FALSE(IsDesignKey("Image"));
    EXPECT_TRUE(IsDesignKey("glowsize"));

    const struct {
        const char16_t* Text;
        const char* Message;
    } Errors[] = {{u"{nmae}", "no column \"nmae\" for {nmae}"},
                  {u"{name", "a '{' without its '}' in \"{name\""},
                  {u"name}", "a '}' without its '{' in \"name}\""}};
    for (const auto& Error : Errors) {
        Base.Text = Error.Text;
        // The message is compared as well as the type, so the error is caught by hand, and a call
        // that returns is reported as a failure.
        try {
            DesignForRow(Base, Row);
            ADD_FAILURE() << Error.Message;
        } catch (const ERowError& Raised) {
            EXPECT_STREQ(Raised.what(), Error.Message);
        }
    }

    // Slashes, backslashes and control characters become "_", and so does a dot, but only at the
    // start. In "../../etc/passwd" the first dot and the three slashes change and the other dots
    // stay, giving "_._.._etc_passwd".
    const struct {
        const char* Name;
        const char* Safe;
        bool Changed;
    } Names[] = {{"Ada Lovelace", "Ada Lovelace", false},
                 {"../../etc/passwd", "_._.._etc_passwd", true},
                 {".hidden", "_hidden", true},
                 {"tab\there", "tab_here", true},
                 {"back\\slash", "back_slash", true}};
    for (const auto& Name : Names) {
        bool Changed = false;
        EXPECT_EQ(SafeFileName(QString::fromUtf8(Name.Name), Changed),
                  QString::fromUtf8(Name.Safe));
        EXPECT_EQ(Changed, Name.Changed) << Name.Name;
    }
}

// --row-keys: a table from someone else sets only the keys allowed; the
// other columns still fill placeholders.
TEST(RowDesigns, OnlyTheKeysAllowedAreSet) {
    TDesign Base;
    Base.Text = u"{Size}";
    TDataRow Row;
    Row.Fields = {{"TextColor", "#0000ff"}, {"Size", "100"}};
    // No list allows every key, while an empty list allows none. Names in the list match whatever
    // their case. The text is "100" in each case, as placeholders do not look at the list.
    const struct {
        std::optional<QStringList> Allowed;
        TColor Color;
        int32_t Size;
    } Cases[] = {{std::nullopt, 0xFF0000, 100},
                 {QStringList{"textcolor"}, 0xFF0000, Base.Size},
                 {QStringList{}, Base.TextColor, Base.Size}};
    for (const auto& Case : Cases) {
        const TDesign Design = DesignForRow(Base, Row, Case.Allowed);
        EXPECT_EQ(Design.TextColor, Case.Color);
        EXPECT_EQ(Design.Size, Case.Size);
        EXPECT_EQ(Design.Text, u"100");
    }
}

TEST(RowDesigns, ARowWithoutKeysKeepsTheDesignButItsText) {
    TDesign Base;
    Base.Text = u"{a}";
    Base.Stroke = true;
    TDataRow Row;
    // A carriage return with its line feed is one break, and a carriage return alone is one too.
    Row.Fields = {{"a", "x\r\ny\rz"}};
    TDesign Expected = Base;
    Expected.Text = u"x\ny\nz";
    EXPECT_EQ(DesignForRow(Base, Row), Expected);

    Row.Number = 4;
    // Twenty breaks separate 21 lines, one more than a design holds.
    Row.Fields = {{"a", QString(u'\n').repeated(20)}}; // 21 lines
    // The inner catch checks the message and throws again, so the outer check still sees the error
    // and fails if there was none.
    EXPECT_THROW(
        try { DesignForRow(Base, Row); } catch (const ERowError& Error) {
            EXPECT_STREQ(Error.what(), "the text has 21 lines; a design holds at most 20");
            throw;
        },
        ERowError);
}

// A row's values are read as the design file's: one not of its key's type
// fails the row (never black or the default), an empty cell keeps the
// design's value, one out of range is limited and said.
TEST(RowDesigns, ValuesAreCheckedAsInTheFile) {
    TDesign Base;
    // Neither black nor a likely default, so a kept value can be told from a lost one.
    Base.TextColor = 0x123456;
    TDataRow Row;
    Row.Fields = {{"TextColor", ""}, {"Size", "900"}, {"Stroke", "yes"}, {"GlowColor", "navy"}};
    QStringList Notes;
    const TDesign Design = DesignForRow(Base, Row, std::nullopt, &Notes);
    EXPECT_EQ(Design.TextColor, 0x123456);
    EXPECT_EQ(Design.Size, 200);
    EXPECT_TRUE(Design.Stroke);
    // Navy is #000080; colours are held with blue in the highest of the three bytes, so it reads
    // 0x800000.
    EXPECT_EQ(Design.GlowColor, 0x800000);
    // Only the limited value leaves a note; the empty cell and the good values are passed over in
    // silence.
    EXPECT_EQ(Notes, QStringList{"Size=900 is out of range (1 to 200); 200 used"});

    const std::pair<const char*, const char*> Bad[] = {
        {"TextColor", "TextColor=notacolour is not a colour (#RRGGBB, #RGB, a name such as navy, "
                      "or a number)"},
        {"Bold", "Bold=notacolour is not on or off (1/0, true/false, yes/no, on/off)"},
        {"Size", "Size=notacolour is not a whole number"}};
    for (const auto& [Key, Message] : Bad) {
        Row.Fields = {{Key, "notacolour"}};
        try {
            DesignForRow(Base, Row);
            ADD_FAILURE() << Key;
        } catch (const ERowError& Error) {
            EXPECT_STREQ(Error.what(), Message);
        }
    }
    // A column near a key's name that fills no placeholder is most likely a slip.
    EXPECT_EQ(CheckColumns({"name", "Textcolr", "TextColor", "Sise", "Other"}, "{name} {Sise}"),
              QStringList{"column \"Textcolr\" is neither a design key nor used as {Textcolr}; did "
                          "you mean TextColor?"});
}

// --shard auto: the K/N of each scheduler's array task, or a usage error.
TEST(SchedulerShards, EachSchedulerGivesItsTask) {
    // Shards count from 1, and task numbers from the scheduler's first. Without a minimum, task 3
    // of 16 is 4/16; with tasks 1 to 8, task 5 is 5/8. An index without a total needs the N of
    // auto/N, and a shard written out wins over the environment.
    const struct {
        const char* Option;
        std::vector<std::pair<const char*, const char*>> Environment;
        const char* Shard; // or the start of the usage error
    } Cases[] = {
        {"auto", {{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_COUNT", "16"}}, "4/16"},
        {"auto",
         {{"SLURM_ARRAY_TASK_ID", "5"},
          {"SLURM_ARRAY_TASK_MIN", "1"},
          {"SLURM_ARRAY_TASK_MAX", "8"}},
         "5/8"},
        {"auto/4", {{"AWS_BATCH_JOB_ARRAY_INDEX", "0"}}, "1/4"},
        {"auto/16", {{"JOB_COMPLETION_INDEX", "15"}}, "16/16"},
        {"2/3", {{"SLURM_ARRAY_TASK_ID", "9"}}, "2/3"},
        {"auto", {{"JOB_COMPLETION_INDEX", "2"}}, "--shard auto: the scheduler does not say"},
        {"auto", {}, "--shard auto: no scheduler says which task this is"},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "x"}}, "--shard auto: SLURM_ARRAY_TASK_ID is 'x'"},
        {"auto/x", {{"JOB_COMPLETION_INDEX", "1"}}, "--shard: expected auto/N"},
    };
    for (const auto& Case : Cases) {
        // Stands in for the process environment, so variables set on the machine running the tests
        // cannot change the outcome.
        const auto Variable = [&](const char* Name) -> std::optional<QString> {
            for (const auto& [Key, Value] : Case.Environment)
                if (QLatin1String(Key) == QLatin1String(Name))
                    return QString::fromLatin1(Value);
            return std::nullopt;
        };
        QString Got;
        try {
            Got = SchedulerShard(Case.Option, Variable);
        } catch (const EUsageError& Error) {
            Got = QString::fromUtf8(Error.what());
        }
        EXPECT_TRUE(Got.startsWith(QString::fromLatin1(Case.Shard)))
            << Case.Option << ": " << Got.toStdString();
    }
}

// --text's escapes: \n and \\ only; typed breaks of any kind are new lines.
TEST(TextOption, EscapesStartLinesAndKeepOtherBackslashes) {
    // Read from left to right: backslash-n is a break, a doubled backslash is one backslash whose
    // following n stays a letter, backslash-t stays as typed, and a lone backslash at the end is
    // kept.
    EXPECT_EQ(UnescapeText("a\\nb\\\\n\\t\r\nc\rd\\"), "a\nb\\n\\t\nc\nd\\");
    EXPECT_EQ(UnescapeText("C:\\\\new"), "C:\\new");
}

// The work a row asks for: the picture's pixels at its scale times a cost a
// pixel of the quality's samples and the styles, twice over when drawn over
// black and white.
TEST(RowWork, CountsPixelsSamplesAndStyles) {
    const auto With = [](auto Change) {
        TDesign Design;
        Change(Design);
        return Design;
    };
    const TDesign Plain;
    const TDesign Styled =
        With([](TDesign& D) { D.Stroke = D.Glow = D.InnerShadow = D.Bevel = true; });
    const TDesign Shadowed = With([](TDesign& D) {
        D.Shadow = true;
        D.Blur = 10;
    });
    const TDesign Clear = With([](TDesign& D) { D.Transparent = true; });
    // The cases refer to their designs instead of copying them, so each design is a named local
    // that outlives the list.
    const struct {
        const char* Name;
        const TDesign& Design;
        TAAQuality Quality;
        int32_t Scale;
        int64_t Width, Height;
        int32_t Cost;
    } Cases[] = {
        {"plain", Plain, aqNormal, 1, 592, 163, 10},
        {"high", Plain, aqHigh, 1, 592, 163, 17},
        {"best, scale 2", Plain, aqBest, 2, 1184, 326, 2},
        {"four styles", Styled, aqNormal, 1, 592, 163, 26},
        {"shadow and blur", Shadowed, aqLow, 1, 592, 163, 9},
        {"transparent", Clear, aqNone, 3, 1776, 489, 4},
    };
    for (const auto& Case : Cases) {
        TRenderSettings Settings;
        Settings.Quality = Case.Quality;
        Settings.Scale = Case.Scale;
        const TRowWork Work = RowWorkOf(Case.Design, Settings);
        EXPECT_EQ(Work.Width, Case.Width) << Case.Name;
        EXPECT_EQ(Work.Height, Case.Height) << Case.Name;
        EXPECT_EQ(Work.Cost, Case.Cost) << Case.Name;
        // Millions round up, so a small picture never counts as nothing: 592 x 163 x 10 is 964960
        // units and gives 1.
        EXPECT_EQ(Work.Millions(), (Case.Width * Case.Height * Case.Cost + 999999) / 1000000);
    }
    // Fitted: the text's box with the margin and 16 pixels on each side, drawn twice.
    TRenderSettings Fitted;
    Fitted.FitMargin = 4;
    const TSize Box = DesignTextBox(Plain, Fitted);
    const TRowWork Work = RowWorkOf(Plain, Fitted);
    // The margin of 4 and the 16 pixels count on both sides: 2 x (4 + 16) = 40.
    EXPECT_EQ(Work.Width, Box.cx + 40);
    EXPECT_EQ(Work.Height, Box.cy + 40);
    EXPECT_EQ(Work.Cost, 20);
    EXPECT_EQ(Work.Text(), QStringLiteral("%1 x %2 pixels, 20 units a pixel: %3 million units")
                               .arg(Work.Width)
                               .arg(Work.Height)
                               .arg(Work.Millions()));
    // Past what a whole number holds, the units stop at its largest.
    const TRowWork Huge{int64_t(1) << 31, int64_t(1) << 31, 74};
    // The pixels alone are 2 to the power 62, so multiplying by 74 would overflow. The limit has
    // to be applied before the product is formed.
    EXPECT_EQ(Huge.Units(), std::numeric_limits<int64_t>::max());
    // Rounding up must not push the largest number over into a negative one.
    EXPECT_GT(Huge.Millions(), 0);
}

// Claims held in memory and claims sorted onto disk refuse the same rows with
// the same messages, the earliest claimant named: a table of names that come
// back after a few rows, after thousands, and one name over and over.
TEST(OutputClaims, ClaimsOnDiskRefuseAsClaimsInMemory) {
    QTemporaryDir Dir;
    // Rows divisible by 3 share the names 0 to 4, rows one past that take their last three digits,
    // and the rest get names from 100000 up that never come back. Some repeats are close, as row 3
    // after row 1, and some far apart: row 2002 wants n2.png, which row 6 holds.
    const auto NameOf = [&](int64_t Row) {
        const int64_t Kind = Row % 3;
        const int64_t Name = Kind == 0 ? Row / 3 % 5 : Kind == 1 ? Row % 1000 : Row / 3 + 100000;
        return Dir.filePath(QStringLiteral("n%1.png").arg(Name));
    };
    const TOutputClaims::TNamer Namer = [](int64_t Row) {
        return QStringLiteral("row %1").arg(Row);
    };
    const int64_t Rows = 3000;
    std::vector<QString> Expected;
    // A filter sized for every claim, and one too small for them, which
    // sends most look-ups to the runs on disk.
    for (const size_t Kept : {TOutputClaims::DefaultKept, size_t(1), size_t(7), size_t(50)}) {
        // New for each size; claims carried over would refuse every name the pass before had
        // taken.
        TOutputClaims Claims(Kept);
        // Told to expect nothing, the last pass gets the filter that is too small; the others are
        // told the true number.
        Claims.Expect(Kept == 50 ? 0 : Rows);
        std::vector<QString> Refused;
        for (int64_t Row = 1; Row <= Rows; ++Row)
            if (const std::optional<QString> Refusal = Claims.Claim(NameOf(Row), Row, Namer))
                Refused.push_back(QStringLiteral("%1: %2").arg(Row).arg(*Refusal));
        // The first pass, with the default size, sets the list that the smaller sizes must match.
        if (Expected.empty()) {
            Expected = Refused;
            // The 3000 rows use 2000 different names, which leaves 1000 rows to refuse.
            ASSERT_GE(Expected.size(), 1000u);
            EXPECT_EQ(Expected[0], QStringLiteral("3: %1 would overwrite the picture of row 1")
                                       .arg(Dir.filePath("n1.png")));
        }
        EXPECT_EQ(Refused, Expected) << Kept;
    }
}
