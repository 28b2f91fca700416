/*
 * Runs the built command-line renderer as a child process and judges it from outside: by its exit
 * code, the lines it says on standard error, and the files it leaves. A test usually writes small
 * designs into its own temporary folder, calls RunRenderer, and compares pictures with Differences
 * or files with Bytes. Tests that interrupt a run use StartRenderer themselves, since they need
 * the process while it still works. DataRendering adds a table and a design with a placeholder,
 * Compositions a card of two layers. The exit codes expected are 0 for success, 1 when a design or
 * row fails, 2 for a refused command line or strict warnings, and 130 after a signal.
 */
#include "../SmallDisk.h"
#include "platform/files/StagedWrites.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

// Both paths are macros set by the build, and QStringLiteral needs them to be string literals. The
// tests therefore drive the binary of this build and read examples from the source tree, whatever
// the working directory is.
const QString Renderer = QStringLiteral(TV_RENDER_BINARY);
const QDir Source(QStringLiteral(TV_SOURCE_DIR));

// What a finished run left behind. ExitCode stays -1 until RunRenderer fills it, which matches
// none of the codes the tests expect. ErrorLines is an empty list, not a list of one empty string,
// when nothing was said, so its size counts messages.
struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QStringList ErrorLines;
};

// Starts the renderer as a script would, without a display; SayReady asks it
// to say when it starts rendering (WaitUntilReady).
void StartRenderer(QProcess& Process, const QStringList& Arguments, bool SayReady = false) {
    // The child gets a copy of this process's environment, so a variable that a test sets with
    // qputenv, as the preset test does, reaches the renderer too.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.remove(QStringLiteral("DISPLAY"));
    Environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // it must choose offscreen itself
    if (SayReady)
        Environment.insert(QStringLiteral("TESSAVANE_SAY_READY"), QStringLiteral("1"));
    // The environment must be set before start(), as the child takes it over when it is launched.
    // start() itself returns without waiting, so a caller can go on to write input or wait for
    // output.
    Process.setProcessEnvironment(Environment);
    Process.start(Renderer, Arguments);
}

// Waits, however loaded the machine, until the renderer is rendering; gives
// what else it said on standard error by then.
QByteArray WaitUntilReady(QProcess& Process) {
    const QByteArray Ready = "tessavane-render: ready\n";
    // waitForReadyRead watches the current read channel, which is standard output by default.
    // Without this line a message on standard error would not end the wait.
    Process.setReadChannel(QProcess::StandardError);
    QByteArray Said;
    // The text is gathered because the marker may arrive split over two reads. The 60 seconds are
    // for one wait, not for the loop: a renderer that keeps talking is given more time, and one
    // that ends or stays silent makes the wait fail and leaves the loop.
    while (!Said.contains(Ready) && Process.waitForReadyRead(60000))
        Said += Process.readAllStandardError();
    EXPECT_TRUE(Said.contains(Ready)) << Said.toStdString();
    // Taking the marker out lets a caller join this with what is said later and compare the whole
    // with an exact message, as ASignalEndsASingleRenderAtOnce does.
    return Said.replace(Ready, "");
}

// Starts the renderer, hands it Input, waits for its end and collects everything into a TRun. It
// is for runs that end by themselves; the output is read only after the process has finished. The
// checks inside are EXPECT, because ASSERT returns without a value and cannot be used in a
// function that gives a TRun.
TRun RunRenderer(const QStringList& Arguments, const QByteArray& Input = {}) {
    QProcess Process;
    StartRenderer(Process, Arguments);
    Process.write(Input);
    // Closing the channel gives the child its end of file. A run that reads its design or table
    // from "-" would otherwise wait for more input until the time limit.
    Process.closeWriteChannel();
    EXPECT_TRUE(Process.waitForFinished(60000));
    TRun Result;
    Result.ExitCode = Process.exitCode();
    Result.Out = Process.readAllStandardOutput();
    // The last message ends in a newline, and splitting "a\nb\n" would give a third, empty line.
    // Trimming first gives two, so tests can compare the number of lines with the number of
    // messages.
    const QString Errors = QString::fromLocal8Bit(Process.readAllStandardError()).trimmed();
    if (!Errors.isEmpty())
        Result.ErrorLines = Errors.split(QLatin1Char('\n'));
    return Result;
}

// The number of pixels that differ, or -1 when the sizes do.
int Differences(const QImage& A, const QImage& B) {
    // A picture that could not be loaded is 0 x 0, so comparing it with a real one gives -1 and
    // fails a check for 0. Two unreadable pictures would compare as equal, so a caller must know
    // that at least one of them exists, for instance from the exit code.
    if (A.size() != B.size())
        return -1;
    // Both pictures are brought to 32 bits with straight alpha, so that files stored in different
    // ways, such as with a palette and in true colour, are compared by colour and alpha. A pixel
    // that differs in several channels still counts once.
    const QImage Left = A.convertToFormat(QImage::Format_ARGB32);
    const QImage Right = B.convertToFormat(QImage::Format_ARGB32);
    int Count = 0;
    for (int Y = 0; Y < Left.height(); ++Y)
        for (int X = 0; X < Left.width(); ++X)
            Count += Left.pixel(X, Y) != Right.pixel(X, Y);
    return Count;
}

// GoogleTest makes a new object of this fixture for each test, so each test has an empty folder of
// its own, and QTemporaryDir removes it with its contents at the end. Path only builds a name in
// that folder; a subfolder has to be made by the test or by the renderer.
class Rendering : public testing::Test {
protected:
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(Rendering, ExamplesMatchTheirReviewedImages) {
    // The designs are found by listing the folder, so a new example is tested as soon as its file
    // is there, and it needs a reviewed image with the same base name.
    const QStringList Designs =
        QDir(Source.filePath(QStringLiteral("examples"))).entryList({QStringLiteral("*.tvn")});
    // Without a lower bound a wrong source path would give an empty list, and the loop would pass
    // without having compared anything.
    ASSERT_GE(Designs.size(), 8);
    for (const QString& Design : Designs) {
        const QString Name = QFileInfo(Design).completeBaseName();
        const QString Output = Path(Name + QStringLiteral(".png"));
        const TRun Result = RunRenderer(
            {QStringLiteral("-o"), Output, Source.filePath(QStringLiteral("examples/") + Design)});
        ASSERT_EQ(Result.ExitCode, 0) << Result.ErrorLines.join('\n').toStdString();
        const QImage Reviewed(Source.filePath(QStringLiteral("tests/examples/") + Name + ".png"));
        ASSERT_FALSE(Reviewed.isNull())
            << "no reviewed image for " << Name.toStdString() << "; run scripts/update-examples";
        // No tolerance is allowed here: a single pixel that differs in one step of one channel
        // fails the example.
        EXPECT_EQ(Differences(QImage(Output), Reviewed), 0) << Name.toStdString();
    }
}

TEST_F(Rendering, UsageErrorsExitWithTwoAndOneLine) {
    // Each case is a command line and a part of the one message it must give. The values sit just
    // past a limit where there is one: 101 for a range up to 100, 49 for the line spacing, 0 for a
    // stroke that starts at 1. "a\\n" is the three characters a, backslash and n, so twenty of
    // them and a final b are 20 breaks and 21 lines, one more than a design holds. "0x10" is a
    // width of zero, not a hexadecimal number.
    const std::pair<QStringList, const char*> Cases[] = {
        {{"--bogus", "-o", "x.png"}, "unknown option --bogus (see tessavane-render --help)"},
        {{"--outptu", "x.png"},
         "unknown option --outptu; did you mean --output? (see tessavane-render --help)"},
        {{"-o", "x.png", "--blur", "300"}, "--blur: 300 is out of range (0 to 100)"},
        {{"-o", "x.png", "--angle", "ten"}, "--angle: 'ten' is not a whole number"},
        {{"-o", "x.png", "--size", "12"}, "--size: expected WIDTHxHEIGHT"},
        {{"-o", "x.png", "--size", "0x10"}, "out of range"},
        {{"-o", "x.png", "--size", "16384x16384"}, "too large"},
        {{"-o", "x.png", "--quality", "finest"}, "--quality"},
        {{"-o", "x.png", "--format", "tiff"}, "--format"},
        {{"-o", "x.tiff"}, "no .png, .gif, .jpg, .bmp or .webp extension"},
        {{"-o", "-"}, "standard output needs --format"},
        {{"-o", "x.png", "a.tvn", "b.tvn"}, "--output takes one design"},
        {{"-o", "x.png", "-d", "out"}, "not both"},
        {{}, "no output"},
        {{"-d", "out"}, "needs design files"},
        {{"-o", "x.png", "--stroke", "0"}, "--stroke: 0 is out of range (1 to 64)"},
        {{"-o", "x.png", "--stroke", "4,nocolour"}, "--stroke: 'nocolour' is not a colour"},
        {{"-o", "x.png", "--stroke", "4,red,around"}, "not one of outside, centre, inside"},
        {{"-o", "x.png", "--stroke", "4,red,inside,9"}, "--stroke: expected WIDTH"},
        {{"-o", "x.png", "--glow", "101"}, "--glow: 101 is out of range (0 to 100)"},
        {{"-o", "x.png", "--glow", "9,#12345"}, "--glow: '#12345' is not a colour"},
        {{"-o", "x.png", "--webp-quality", "80"}, "--webp-quality: the output is not WebP"},
        {{"-o", "x.webp", "--webp-quality", "101"}, "--webp-quality: 101 is out of range"},
        {{"-o", "x.png", "--data", "t.csv"}, "--data writes one picture a row: give --output-dir"},
        {{"-d", "out", "--data", "t.csv", "a.tvn", "b.tvn"}, "--data takes one design, not 2"},
        {{"-d", "out", "--data", "t.txt"}, "has no .csv, .json or .jsonl extension"},
        {{"-d", "out", "--data", "t.csv", "--data-format", "xml"},
         "is not one of csv, json, jsonl"},
        {{"-d", "out", "--name", "{x}", "a.tvn"},
         "--name, --data-format, --first and --progress go with --data"},
        {{"-d", "out", "--data", "t.csv", "--name", "{name"},
         "--name: a '{' without its '}' in \"{name\""},
        {{"-d", "out", "--data", "t.csv", "--name", "x}"}, "--name: a '}' without its '{'"},
        {{"-d", "out", "--data", "t.csv", "--name", "{}"}, "--name: no column \"\" for {}"},
        {{"-d", "out", "--data", "t.csv", "--row-keys", "TextColor,Image"},
         "--row-keys: 'image' is not a design key a row may set"},
        {{"-d", "out", "--row-keys", "none", "a.tvn"}, "--row-keys goes with --data"},
        {{"-d", "out", "--row-budget", "10", "a.tvn"}, "--row-budget goes with --data"},
        {{"-d", "out", "--data", "t.csv", "--row-budget", "0"},
         "--row-budget: 0 is out of range (1 to 1000000000)"},
        {{"-d", "out", "--shard", "1/1000000", "a.tvn"},
         "--shard: expected K/N with 1 <= K <= N <= 999999"},
        {{"-o", "x.png", "--align", "middle"}, "--align: 'middle' is not one of centre, left"},
        {{"-o", "x.png", "--arc", "100000"}, "--arc: 100000 is out of range (-360 to 360)"},
        {{"-o", "x.png", "--line-spacing", "49"}, "--line-spacing: 49 is out of range"},
        {{"-o", "x.png", "--letter-spacing", "201"}, "--letter-spacing: 201 is out of range"},
        {{"-o", "x.png", "--text", QString("a\\n").repeated(20) + "b"},
         "--text: the text has 21 lines; a design holds at most 20"},
    };
    for (const auto& [Arguments, Message] : Cases) {
        // Picture names are moved into the test's folder, so that a file written in spite of the
        // error would show up in the check after the loop. Other arguments are passed as they
        // stand. The tables and designs they name are not created here, so the complaint about the
        // options has to come before one about a missing file.
        QStringList Local;
        for (const QString& Argument : Arguments)
            Local << (Argument.endsWith(".png") || Argument.endsWith(".tiff") ||
                              Argument.endsWith(".webp")
                          ? Path(Argument)
                          : Argument);
        const TRun Result = RunRenderer(Local);
        EXPECT_EQ(Result.ExitCode, 2) << Arguments.join(' ').toStdString();
        ASSERT_EQ(Result.ErrorLines.size(), 1) << Result.ErrorLines.join('\n').toStdString();
        EXPECT_TRUE(Result.ErrorLines[0].contains(QString::fromUtf8(Message)))
            << Result.ErrorLines[0].toStdString();
    }
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty()); // nothing written
}

TEST_F(Rendering, ABatchGoesOnPastAFailedDesign) {
    QFile::copy(Source.filePath(QStringLiteral("examples/neon.tvn")), Path("good.tvn"));
    QFile Broken(Path("broken.tvn"));
    ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
    // This design can be read, but its texture names a picture that is not there. Together with
    // missing.tvn, which does not exist at all, the batch meets a failure while opening a design
    // and one while preparing its drawing.
    Broken.write("[texture]\nTexture=1\nImage=no-such-picture.png\n");
    Broken.close();
    QDir().mkdir(Path("out"));
    const TRun Result = RunRenderer({"-d", Path("out"), "--format", "gif", Path("missing.tvn"),
                                     Path("broken.tvn"), Path("good.tvn")});
    EXPECT_EQ(Result.ExitCode, 1);
    ASSERT_EQ(Result.ErrorLines.size(), 2) << Result.ErrorLines.join('\n').toStdString();
    EXPECT_TRUE(Result.ErrorLines[0].contains("missing.tvn"));
    EXPECT_TRUE(Result.ErrorLines[1].contains("no-such-picture.png"));
    // Comparing the whole listing shows two things at once: the design after the failures was
    // still drawn, and the failed ones left no file, not even an empty one.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), QStringList{"good.gif"});

    // With -o the folder of the picture must exist already; it is not made, as the folder of -d
    // is. This counts as a failed picture with exit code 1, not as a usage error.
    const TRun Unwritable = RunRenderer({"-o", Path("no/such/folder/x.png")});
    EXPECT_EQ(Unwritable.ExitCode, 1);
    ASSERT_EQ(Unwritable.ErrorLines.size(), 1);
    EXPECT_TRUE(Unwritable.ErrorLines[0].contains("Cannot create file"));
}

TEST_F(Rendering, StandardOutputOverridesAndSize) {
    const TRun Result =
        RunRenderer({"-o", "-", "--format", "bmp", "--size", "300x80", "--text", "Hi",
                     "--font-size", "20", "--quality", "high", "--transparent"});
    ASSERT_EQ(Result.ExitCode, 0);
    // The whole of standard output is decoded as the picture, so a message mixed into it would
    // spoil the data and fail the size check.
    const QImage Image = QImage::fromData(Result.Out, "BMP");
    EXPECT_EQ(Image.size(), QSize(300, 80));
    // The top byte is masked off because pixel() also gives an alpha value, which is 255 for a
    // picture without transparency. What is left is 240 for each of red, green and blue.
    EXPECT_EQ(Image.pixel(0, 0) & 0xFFFFFF, 0xF0F0F0u); // the window colour under the text
}

namespace {

QByteArray Bytes(const QString& Name) {
    // Gives an empty array for a file that cannot be opened, the same as for an empty one. Two
    // missing files would therefore compare as equal, so check the exit code or test one side for
    // content first.
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

// A design may ask for the best quality itself; --quality still decides.
TEST_F(Rendering, TheBestQualityKeepsBrandColoursExactOnATransparentPicture) {
    QFile Design(Path("brand.tvn"));
    ASSERT_TRUE(Design.open(QIODevice::WriteOnly));
    // A colour number in a design has red in its lowest byte. 9845790 is 0x963C1E, so blue is 0x96
    // = 150, green 0x3C = 60 and red 0x1E = 30. In a QRgb red is the highest of the three, which
    // is why the same colour is 0x1E3C96 in the loop below.
    Design.write("[text]\nText=Brand\n[font]\nSize=40\nBold=1\n[color]\nTextColor=9845790\n"
                 "Transparent=1\n[effect]\nQuality=best\n");
    Design.close();
    ASSERT_EQ(RunRenderer({"-o", Path("asked.png"), Path("brand.tvn")}).ExitCode, 0);
    ASSERT_EQ(
        RunRenderer({"-o", Path("given.png"), "--quality", "best", Path("brand.tvn")}).ExitCode, 0);
    ASSERT_EQ(
        RunRenderer({"-o", Path("normal.png"), "--quality", "normal", Path("brand.tvn")}).ExitCode,
        0);
    // The files are compared byte by byte: asking for the quality in the design and giving it as
    // an option must lead to the same drawing and the same encoding.
    EXPECT_EQ(Bytes(Path("asked.png")), Bytes(Path("given.png")));
    const QImage Best = QImage(Path("asked.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage Normal = QImage(Path("normal.png")).convertToFormat(QImage::Format_ARGB32);
    int Solid = 0, Levels[256] = {};
    for (int Y = 0; Y < Best.height(); ++Y)
        for (int X = 0; X < Best.width(); ++X) {
            const QRgb P = Best.pixel(X, Y);
            // Counts how often each alpha value occurs, so that the smoothness of the edges can be
            // checked after the loop, beside the exact colour of the solid pixels.
            ++Levels[qAlpha(P)];
            if (qAlpha(P) == 255) {
                ++Solid;
                ASSERT_EQ(P & 0xFFFFFF, 0x1E3C96u) << X << "," << Y; // red 30, green 60, blue 150
            }
            EXPECT_NE(qAlpha(Normal.pixel(X, Y)), 255); // normal quality tops out at 254
        }
    // The colour check in the loop applies only to solid pixels, so a picture without any would
    // pass it. More than 200 of them must exist for it to mean something.
    EXPECT_GT(Solid, 200);
    // Counts the alpha values that occur at least once. 64 different ones, clear and solid
    // included, are possible only when the edges are drawn in fine steps.
    EXPECT_GE(std::count_if(std::begin(Levels), std::end(Levels), [](int N) { return N > 0; }), 64);
}

// Each design's noise and spray start afresh: the files do not depend on the
// number of jobs, the order of the batch, or the designs around one.
TEST_F(Rendering, ABatchGivesTheSameFilesForAnyJobsAndOrder) {
    QStringList Designs;
    for (const QString& Name :
         QDir(Source.filePath("examples")).entryList({"*.tvn"}, QDir::Files, QDir::Name))
        Designs << Source.filePath("examples/" + Name);
    QStringList Reversed = Designs;
    // The reversed list gives every design other neighbours and another starting time. State that
    // leaks from one design into the next would change some file in the third run.
    std::reverse(Reversed.begin(), Reversed.end());
    const struct {
        const char* Folder;
        QStringList Arguments;
    } Runs[] = {{"one", QStringList{"--jobs", "1"} + Designs},
                {"two", QStringList{"--jobs", "2"} + Designs},
                {"four", QStringList{"-j", "4"} + Reversed}};
    for (const auto& Run : Runs) {
        QDir().mkdir(Path(Run.Folder));
        ASSERT_EQ(RunRenderer(QStringList{"-d", Path(Run.Folder)} + Run.Arguments).ExitCode, 0);
    }
    for (const QString& Design : Designs) {
        const QString Picture = QFileInfo(Design).completeBaseName() + ".png";
        const QByteArray Expected = Bytes(Path("one/") + Picture);
        // Bytes gives an empty array for a missing file, so without this check a picture missing
        // from all three folders would compare as equal.
        ASSERT_FALSE(Expected.isEmpty()) << Picture.toStdString();
        EXPECT_EQ(Bytes(Path("two/") + Picture), Expected) << Picture.toStdString();
        EXPECT_EQ(Bytes(Path("four/") + Picture), Expected) << Picture.toStdString();
        // Three runs could agree on the same wrong picture. Comparing one of them with the
        // reviewed image ties the other two to it as well, since their bytes are equal.
        EXPECT_EQ(Differences(QImage(Path("one/") + Picture),
                              QImage(Source.filePath("tests/examples/" + Picture))),
                  0)
            << Picture.toStdString();
    }
    // Rendered alone, graffiti (noise and spray) gives the same file again.
    const TRun Alone =
        RunRenderer({"-o", Path("alone.png"), Source.filePath("examples/graffiti.tvn")});
    ASSERT_EQ(Alone.ExitCode, 0);
    EXPECT_EQ(Bytes(Path("alone.png")), Bytes(Path("two/graffiti.png")));
}

TEST_F(Rendering, FailuresAreReportedInTheOrderOfTheBatch) {
    QStringList Arguments{"-d", Path("out"), "--jobs", "3"};
    QStringList Expected;
    for (int I = 0; I < 9; ++I) {
        const QString Name = Path(QStringLiteral("d%1.tvn").arg(I));
        // Designs 1, 4 and 7 are never created, and the other six are copies of a valid example.
        // With three jobs the drawings can finish in any order, yet the messages must come as d1,
        // d4, d7.
        if (I % 3 == 1)
            Expected << Name; // missing: fails
        else
            QFile::copy(Source.filePath("examples/neon.tvn"), Name);
        Arguments << Name;
    }
    QDir().mkdir(Path("out"));
    const TRun Result = RunRenderer(Arguments);
    EXPECT_EQ(Result.ExitCode, 1);
    ASSERT_EQ(Result.ErrorLines.size(), Expected.size());
    for (qsizetype I = 0; I < Expected.size(); ++I)
        EXPECT_TRUE(Result.ErrorLines[I].startsWith("tessavane-render: " + Expected[I] + ":"))
            << Result.ErrorLines[I].toStdString();
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files).size(), 6);
}

TEST_F(Rendering, CtrlCStopsABatchWithoutPartialFiles) {
    // 600 pictures of 2000 x 600 pixels keep two jobs busy for much longer than the signal needs
    // to arrive, so the run is interrupted in the middle.
    QStringList Arguments{"-d", Path("out"), "--jobs", "2", "--size", "2000x600"};
    for (int I = 0; I < 600; ++I) {
        Arguments << Path(QStringLiteral("b%1.tvn").arg(I));
        QFile::copy(Source.filePath("examples/sunset.tvn"), Arguments.last());
    }
    QDir().mkdir(Path("out"));
    QProcess Process;
    StartRenderer(Process, Arguments, true);
    // The signal may be sent only once the renderer says that it is rendering. Sent earlier, it
    // could arrive before a handler is installed, and the default action would kill the process;
    // exitStatus would then be CrashExit.
    const QByteArray Said = WaitUntilReady(Process);
    ::kill(pid_t(Process.processId()), SIGINT);
    ASSERT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    // 130 is the shell's convention for a program ended by Ctrl+C: 128 plus signal number 2. The
    // process gives this code itself, as the NormalExit above shows.
    EXPECT_EQ(Process.exitCode(), 130);
    EXPECT_TRUE((Said + Process.readAllStandardError()).contains("interrupted"));
    // Hidden entries are listed too, since a temporary file may have a name that starts with a dot
    // and would otherwise go unnoticed.
    const QStringList Written = QDir(Path("out")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_LT(Written.size(), 600);
    for (const QString& Name : Written) {
        EXPECT_TRUE(Name.endsWith(".png")) << Name.toStdString(); // no temporary left
        // A picture that cannot be decoded loads as 0 x 0, so this one comparison covers both an
        // unreadable file and one of the wrong size.
        EXPECT_EQ(QImage(Path("out/") + Name).size(), QSize(2000, 600)) << Name.toStdString();
    }

    // A second Ctrl+C ends the process at once: the pictures waiting to be put
    // in place are removed, none is left half there.
    QDir(Path("out")).removeRecursively();
    QDir().mkdir(Path("out"));
    StartRenderer(Process, Arguments, true);
    WaitUntilReady(Process);
    ::kill(pid_t(Process.processId()), SIGINT);
    ::kill(pid_t(Process.processId()), SIGINT);
    // Two signals sent this close together may reach the process as one, because a standard signal
    // that is already pending is not queued again. The checks below hold in both cases: the exit
    // code is 130, and whatever is in the folder is a readable picture of full size.
    ASSERT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitCode(), 130);
    for (const QString& Name : QDir(Path("out")).entryList(QDir::Files | QDir::Hidden)) {
        EXPECT_TRUE(Name.endsWith(".png")) << Name.toStdString();
        EXPECT_EQ(QImage(Path("out/") + Name).size(), QSize(2000, 600)) << Name.toStdString();
    }
}

TEST_F(Rendering, ShardsSplitABatchByItsFileList) {
    QStringList Designs;
    for (int I = 0; I < 5; ++I) {
        Designs << Path(QStringLiteral("s%1.tvn").arg(I));
        QFile::copy(Source.filePath("examples/neon.tvn"), Designs.last());
    }
    QStringList Seen;
    // Designs are dealt out in turn by their place in the list, not in blocks: of five, shard 1/2
    // takes the first, third and fifth, s0, s2 and s4, and shard 2/2 takes s1 and s3. The first
    // character of the shard names its folder, out1 or out2.
    for (const char* Shard : {"1/2", "2/2"}) {
        const QString Out = Path(QStringLiteral("out%1").arg(Shard[0]));
        QDir().mkdir(Out);
        ASSERT_EQ(RunRenderer(QStringList{"-d", Out, "--shard", Shard} + Designs).ExitCode, 0);
        Seen << QDir(Out).entryList(QDir::Files);
    }
    // entryList sorts by name within a folder, so the joined list is first all of shard 1, then
    // all of shard 2. One comparison shows that no design is missing and none is drawn twice.
    EXPECT_EQ(Seen, QStringList({"s0.png", "s2.png", "s4.png", "s1.png", "s3.png"}));
    EXPECT_EQ(RunRenderer(QStringList{"-d", Path("."), "--shard", "3/2"} + Designs).ExitCode, 2);
}

namespace {

// The design file with its [color] section replaced.
QByteArray WithColor(const QString& Design, const QByteArray& Color) {
    QByteArray Text = Bytes(Design);
    const qsizetype At = Text.indexOf("[color]");
    // The section runs from its heading to just before the next line that starts with "[". In
    // "[color]\nA=1\n[font]" the search finds the newline at 11, and 12 characters are removed, so
    // that "[font]" stays whole. With no section after it, everything to the end goes. A design
    // without the section is only added to.
    if (At >= 0) {
        const qsizetype End = Text.indexOf("\n[", At + 1);
        Text.remove(At, (End < 0 ? Text.size() : End + 1) - At);
    }
    // The new section goes to the end, whatever place the old one had. The newline in front keeps
    // the heading on a line of its own when the file does not end with one.
    return Text + "\n[color]\n" + Color;
}

} // namespace

// A transparent design is written with straight alpha: composited over any
// colour it is the opaque drawing on that colour, within two steps a channel.
TEST_F(Rendering, TransparentPicturesCarryRealAlpha) {
    // The text colours are design numbers with red in the lowest byte: 0 is black, 255 is red and
    // 16777215 is white.
    const struct {
        const char* Example;
        QByteArray TextColor;
    } Cases[] = {{"glass", "11546720"},     {"sunset", "0"},     {"marble_tiled", "0"},
                 {"graffiti", "0"},         {"tilted", "255"},   {"outline", "16777215"},
                 {"neon_glow", "16777215"}, {"sticker", "255"},  {"metal", "0"},
                 {"poster_title", "0"},     {"arc_badge", "255"}};
    // The edited designs are written to the test's folder, so the example pictures are put beside
    // them for designs that name one as their texture.
    QFile::copy(Source.filePath("examples/marble.png"), Path("marble.png"));
    QFile::copy(Source.filePath("examples/brushed_metal.png"), Path("brushed_metal.png"));
    for (const auto& Case : Cases) {
        const QString Design = Source.filePath(QStringLiteral("examples/") + Case.Example + ".tvn");
        const QString Clear = Path(QStringLiteral("%1_clear.tvn").arg(Case.Example));
        {
            // The block ends the life of the QFile, which flushes and closes it. Without it the
            // renderer could start while part of the design is still in this process's buffer.
            QFile File(Clear);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write(WithColor(Design, "TextColor=" + Case.TextColor + "\nTransparent=1\n"));
        }
        ASSERT_EQ(RunRenderer({"-o", Path("rgba.png"), Clear}).ExitCode, 0) << Case.Example;
        const QImage Rgba = QImage(Path("rgba.png")).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(Rgba.pixel(0, 0)), 0) << Case.Example; // away from the text
        EXPECT_TRUE(Rgba.hasAlphaChannel());
        // Black, white and a light grey are tried because a wrong alpha can be invisible over one
        // background: a dark fringe does not show on black, nor a light one on white.
        for (const QRgb Background : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(240, 240, 240)}) {
            const QString Opaque = Path("opaque.tvn");
            {
                QFile File(Opaque);
                ASSERT_TRUE(File.open(QIODevice::WriteOnly));
                // Turns a QRgb into the number a design holds, with red lowest and blue highest.
                // The grey 240,240,240 becomes 240 + 240 * 256 + 240 * 65536 = 15790320.
                const int Color =
                    qRed(Background) | qGreen(Background) << 8 | qBlue(Background) << 16;
                File.write(WithColor(Design, "TextColor=" + Case.TextColor + "\nBackgroundColor=" +
                                                 QByteArray::number(Color) + "\nTransparent=0\n"));
            }
            ASSERT_EQ(RunRenderer({"-o", Path("opaque.png"), Opaque}).ExitCode, 0);
            const QImage Expected =
                QImage(Path("opaque.png")).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(Expected.size(), Rgba.size());
            int Worst = 0;
            for (int Y = 0; Y < Rgba.height(); ++Y)
                for (int X = 0; X < Rgba.width(); ++X) {
                    const QRgb P = Rgba.pixel(X, Y), E = Expected.pixel(X, Y);
                    const int A = qAlpha(P);
                    // Ordinary blending of a straight colour over an opaque background; the 127
                    // makes the division round to the nearest step. A channel of 200 at alpha 128
                    // over black gives (25600 + 0 + 127) / 255 = 100, and over white (25600 +
                    // 32385 + 127) / 255 = 227.
                    const auto Over = [&](int Channel, int Back) {
                        return (Channel * A + Back * (255 - A) + 127) / 255;
                    };
                    // Keeps the largest error of any channel of any pixel, not an average, so that
                    // a fringe one pixel wide cannot hide in a large picture.
                    Worst = std::max({Worst, std::abs(Over(qRed(P), qRed(Background)) - qRed(E)),
                                      std::abs(Over(qGreen(P), qGreen(Background)) - qGreen(E)),
                                      std::abs(Over(qBlue(P), qBlue(Background)) - qBlue(E))});
                }
            EXPECT_LE(Worst, 2) << Case.Example << " over " << std::hex << Background;
        }
    }
}

TEST_F(Rendering, TransparentGifsTakeTheirTransparencyFromAlpha) {
    const QString Glass = Source.filePath("examples/glass.tvn");
    ASSERT_EQ(RunRenderer({"-o", Path("glass.gif"), Glass}).ExitCode, 0);
    ASSERT_EQ(RunRenderer({"-o", Path("glass.png"), Glass}).ExitCode, 0);
    const QImage Gif = QImage(Path("glass.gif")).convertToFormat(QImage::Format_ARGB32);
    const QImage Png = QImage(Path("glass.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Gif.size(), Png.size());
    int Grey = 0;
    for (int Y = 0; Y < Gif.height(); ++Y)
        for (int X = 0; X < Gif.width(); ++X) {
            // GIF knows only shown and clear, so the PNG's alpha is cut at the middle: 127 must
            // become clear and 128 solid. The PNG of the same design serves as the reference for
            // each pixel.
            const bool Shown = qAlpha(Png.pixel(X, Y)) >= 128;
            ASSERT_EQ(qAlpha(Gif.pixel(X, Y)) == 255, Shown) << X << "," << Y;
            // No pixel of the panel's grey: the halo is gone.
            Grey += Shown && (Gif.pixel(X, Y) & 0xFFFFFF) == 0xCCCCCC;
        }
    EXPECT_EQ(Grey, 0);
}

namespace {

// The box of the pixels a picture with alpha does not leave clear.
QRect InkBox(const QImage& Picture) {
    // A null QRect joined with another gives that other one, so the box starts at the first inked
    // pixel and then grows. A picture that is clear throughout gives a null box, which callers
    // have to check for.
    const QImage Argb = Picture.convertToFormat(QImage::Format_ARGB32);
    QRect Box;
    for (int Y = 0; Y < Argb.height(); ++Y)
        for (int X = 0; X < Argb.width(); ++X)
            if (qAlpha(Argb.pixel(X, Y)) != 0)
                Box |= QRect(X, Y, 1, 1);
    return Box;
}

} // namespace

// --fit gives the box of everything the text and its shadow draw, plus the
// margin, however the text is turned, slanted or shadowed.
TEST_F(Rendering, FitGivesTheTrimmedBoxPlusTheMargin) {
    // Overrides are given on the command line, after the design. Extra is for effects that are set
    // by design lines here, such as the shadow with an offset, italics and the relief. Each case
    // makes the ink reach beyond the plain letters in another way.
    const struct {
        const char* Name;
        QStringList Overrides;
        QByteArray Extra; // design lines
    } Cases[] = {
        {"plain", {"--text", "Fit me"}, ""},
        {"rotated", {"--text", "Turned", "--angle", "35"}, ""},
        {"shadowed",
         {"--text", "Shade"},
         "[shadow]\nShadow=1\nOffsetX=-7\nOffsetY=-5\nShadowBlur=90\n"},
        {"italic", {"--text", "Slanted f", "--blur", "40"}, "[font]\nItalic=1\nSize=40\n"},
        {"sprayed", {"--text", "Spray", "--spray", "6"}, ""},
        {"stroked", {"--text", "Band", "--stroke", "9,red"}, ""},
        {"glowing", {"--text", "Glow", "--glow", "30,#ffff00", "--angle", "20"}, ""},
        {"embossed", {"--text", "Relief"}, "[bevel]\nBevel=1\nBevelStyle=1\nBevelSize=12\n"},
        {"lines", {"--text", "Three\\nlines of\\ntext", "--align", "right"}, ""},
        {"arc", {"--text", "On an arc\\nand below", "--arc", "-150", "--angle", "15"}, ""},
    };
    for (const auto& Case : Cases) {
        const QString Design = Path(QStringLiteral("%1.tvn").arg(Case.Name));
        {
            QFile File(Design);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write("[text]\nText=x\n" + Case.Extra);
        }
        // The reference: a large transparent picture, trimmed.
        ASSERT_EQ(RunRenderer(QStringList{"-o", Path("big.png"), "--size", "1400x700",
                                          "--transparent", Design} +
                              Case.Overrides)
                      .ExitCode,
                  0);
        const QRect Box = InkBox(QImage(Path("big.png")));
        ASSERT_FALSE(Box.isEmpty()) << Case.Name;
        // Ink that touches the border could have been cut off, and the box would then be too small
        // to serve as a reference. right() and bottom() are the last column and row, so in a
        // picture 1400 wide a value below 1399 leaves at least one clear column.
        ASSERT_TRUE(Box.left() > 0 && Box.top() > 0 && Box.right() < 1399 && Box.bottom() < 699);
        for (const int Margin : {0, 9}) {
            ASSERT_EQ(RunRenderer(QStringList{"-o", Path("fit.png"), "--fit",
                                              QString::number(Margin), Design} +
                                  Case.Overrides)
                          .ExitCode,
                      0);
            // The margin is added on both sides of each direction: a box of 100 x 40 with margin 9
            // has to give 118 x 58.
            EXPECT_EQ(QImage(Path("fit.png")).size(), Box.size() + QSize(2 * Margin, 2 * Margin))
                << Case.Name << " margin " << Margin;
        }
        // With alpha, the trimmed box is all of the picture but the margin.
        ASSERT_EQ(
            RunRenderer(QStringList{"-o", Path("fit.png"), "--fit", "3", "--transparent", Design} +
                        Case.Overrides)
                .ExitCode,
            0);
        const QImage Fitted(Path("fit.png"));
        // The size alone would also be right if the text sat off centre or were cut. Here the ink
        // itself must start at (3, 3) and have the size of the reference box, which leaves exactly
        // the margin clear.
        EXPECT_EQ(InkBox(Fitted), QRect(QPoint(3, 3), Box.size())) << Case.Name;
    }
}

// --scale N draws N times larger; scaled back down it is the 1x picture,
// within a mean difference of 3 steps a channel (the edges are sharper, the
// noise and spray finer, and the blur's reach only approximately N times).
TEST_F(Rendering, ScaleDrawsTheSamePictureLarger) {
    for (const char* Example :
         {"sunset", "marble_tiled", "outline", "glass", "tilted", "neon", "sticker", "neon_glow",
          "metal", "letterpress", "poster_title", "arc_badge"}) {
        const QString Design = Source.filePath(QStringLiteral("examples/") + Example + ".tvn");
        ASSERT_EQ(RunRenderer({"-o", Path("one.png"), Design}).ExitCode, 0);
        ASSERT_EQ(RunRenderer({"-o", Path("two.png"), "--scale", "2", Design}).ExitCode, 0);
        const QImage One = QImage(Path("one.png")).convertToFormat(QImage::Format_ARGB32);
        const QImage Two = QImage(Path("two.png")).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(Two.size(), One.size() * 2) << Example;
        double Sum = 0;
        for (int Y = 0; Y < One.height(); ++Y)
            for (int X = 0; X < One.width(); ++X) {
                // Each pixel of the single-size picture is compared with the mean of its 2 x 2
                // block in the larger one: (10, 5) belongs to (20, 10), (21, 10), (20, 11) and
                // (21, 11). The four entries are sums of red, green, blue and alpha until they are
                // divided by 4.
                int Mean[4] = {0, 0, 0, 0};
                for (const QPoint Offset :
                     {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                    const QRgb P = Two.pixel(2 * X + Offset.x(), 2 * Y + Offset.y());
                    Mean[0] += qRed(P), Mean[1] += qGreen(P), Mean[2] += qBlue(P),
                        Mean[3] += qAlpha(P);
                }
                const QRgb P = One.pixel(X, Y);
                Sum += std::abs(Mean[0] / 4 - qRed(P)) + std::abs(Mean[1] / 4 - qGreen(P)) +
                       std::abs(Mean[2] / 4 - qBlue(P)) + std::abs(Mean[3] / 4 - qAlpha(P));
            }
        // Four channels were added for each pixel, hence the factor 4. The mean is taken instead
        // of the largest error because single pixels on a sharper edge may differ a lot.
        const double MeanDifference = Sum / (4.0 * One.width() * One.height());
        EXPECT_LE(MeanDifference, 3.0) << Example;
    }
}

TEST_F(Rendering, AFullDiskKeepsTheOldPictureAndSaysWhy) {
    // Mounting a file system needs rights that an ordinary user lacks, so the test is skipped, not
    // failed, when the disk could not be mounted.
    const TSmallDisk Disk(Path("disk"));
    if (!Disk.Mounted())
        GTEST_SKIP() << "needs the superuser to mount a small tmpfs";
    const QString Kept = Path("disk/kept.png");
    {
        QFile File(Kept);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("the old picture");
    }
    // The disk is filled only after the old picture is on it. The other way round there would be
    // no room for the picture that the run must preserve.
    Disk.Fill();
    const TRun Full =
        RunRenderer({"-o", Kept, "--text", "x", "--font-size", "8", "--size", "20x20"});
    EXPECT_EQ(Full.ExitCode, 1);
    ASSERT_EQ(Full.ErrorLines.size(), 1);
    EXPECT_TRUE(Full.ErrorLines[0].endsWith("No space left on device"))
        << Full.ErrorLines[0].toStdString();
    // The file is read again after the failed run. Had the renderer opened its output in place,
    // the old contents would be gone by the time the disk turned out to be full.
    QFile File(Kept);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), "the old picture");
    // Hidden files are listed too, so a temporary file left by the failed write would appear
    // beside the two expected names.
    EXPECT_EQ(QDir(Path("disk")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"filler", "kept.png"}));
}

TEST_F(Rendering, DesignsOfOneNameInABatchOverwriteNothing) {
    for (const char* Folder : {"a", "b", "out"})
        QDir().mkdir(Path(Folder));
    QFile::copy(Source.filePath("examples/outline.tvn"), Path("a/same.tvn"));
    QFile::copy(Source.filePath("examples/sunset.tvn"), Path("b/same.tvn"));
    QFile::copy(Source.filePath("examples/neon.tvn"), Path("b/other.tvn"));
    // Both same.tvn would become out/same.png. The first in the batch gets the name, the second is
    // refused with a message that names both designs, and the third is drawn as usual.
    const TRun Result = RunRenderer(
        {"-d", Path("out"), Path("a/same.tvn"), Path("b/same.tvn"), Path("b/other.tvn")});
    EXPECT_EQ(Result.ExitCode, 1);
    ASSERT_EQ(Result.ErrorLines.size(), 1) << Result.ErrorLines.join('\n').toStdString();
    EXPECT_TRUE(Result.ErrorLines[0].contains(Path("a/same.tvn")) &&
                Result.ErrorLines[0].contains(Path("b/same.tvn")))
        << Result.ErrorLines[0].toStdString();
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), QStringList({"other.png", "same.png"}));
    // Shows which of the two was kept: the picture is that of outline, the first design, not that
    // of sunset.
    EXPECT_EQ(Differences(QImage(Path("out/same.png")),
                          QImage(Source.filePath("tests/examples/outline.png"))),
              0);
}

TEST_F(Rendering, HostileDesignFilesAreRefusedBeforeTheyAreRead) {
    QFile Large(Path("large.tvn"));
    ASSERT_TRUE(Large.open(QIODevice::WriteOnly));
    Large.write("[text]\nText=x\n");
    // 64 << 20 is 67108864 bytes. resize extends the file without writing them, so the file is
    // large by its size alone.
    Large.resize(64 << 20); // a sparse file: the size counts, not the disk
    Large.close();
    // /dev/zero never ends, so a reader that wants the whole file first would not come back. It
    // has to be refused by its type, and the large file by its size. The two messages follow the
    // order of the arguments.
    const TRun Result = RunRenderer({"-d", Path("."), "/dev/zero", Path("large.tvn")});
    EXPECT_EQ(Result.ExitCode, 1);
    ASSERT_EQ(Result.ErrorLines.size(), 2) << Result.ErrorLines.join('\n').toStdString();
    EXPECT_TRUE(Result.ErrorLines[0].contains("not a regular file"));
    EXPECT_TRUE(Result.ErrorLines[1].contains("too large"));
}

namespace {

void WriteText(const QString& Name, const QByteArray& Text) {
    // The file is closed when the function returns, so a renderer started afterwards sees the
    // whole text. A failed ASSERT leaves only this function; the test that called it goes on.
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text);
}

} // namespace

// No output may be one of the run's inputs, whatever name or link leads to it.
TEST_F(Rendering, AnOutputThatIsAnInputIsRefused) {
    QFile::copy(Source.filePath("examples/marble.png"), Path("photo.png"));
    WriteText(Path("photo.tvn"), "[texture]\nTexture=1\nImage=photo.png\n");
    // a.tvn reads b.png as its texture, while b.tvn, drawn with -d into the same folder, would
    // write b.png. The clash lies between two designs of one batch, so it cannot be found by
    // looking at either design alone.
    WriteText(Path("a.tvn"), "[texture]\nTexture=1\nImage=b.png\n");
    QFile::copy(Path("photo.png"), Path("b.png"));
    QFile::copy(Source.filePath("examples/neon.tvn"), Path("b.tvn"));
    ASSERT_TRUE(QFile::link(Path("photo.png"), Path("alias.png")));
    // The contents are kept from before the runs, since an input that was overwritten might still
    // be a readable file.
    const QByteArray Photo = Bytes(Path("photo.png")), Design = Bytes(Path("photo.tvn"));
    const struct {
        QStringList Arguments;
        const char* Refused; // the design whose output is refused
    } Cases[] = {
        {{"-d", Path("."), Path("photo.tvn")}, "photo.tvn"},
        {{"-o", Path("photo.tvn"), "--format", "png", Path("photo.tvn")}, "photo.tvn"},
        {{"-o", Path("alias.png"), Path("photo.tvn")}, "photo.tvn"},
        // b.png is the texture of the batch's other design.
        {{"-d", Path("."), Path("a.tvn"), Path("b.tvn")}, "b.tvn"},
    };
    for (const auto& Case : Cases) {
        const TRun Result = RunRenderer(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 1) << Case.Arguments.join(' ').toStdString();
        ASSERT_EQ(Result.ErrorLines.size(), 1) << Result.ErrorLines.join('\n').toStdString();
        EXPECT_TRUE(Result.ErrorLines[0].contains(QString(Case.Refused) + ": ") &&
                    Result.ErrorLines[0].contains("which this run reads"))
            << Result.ErrorLines[0].toStdString();
        // Checked after every case, so a damaged input is reported with the command line that did
        // it and not only at the end.
        EXPECT_EQ(Bytes(Path("photo.png")), Photo);
        EXPECT_EQ(Bytes(Path("photo.tvn")), Design);
        EXPECT_EQ(Bytes(Path("b.png")), Photo);
    }
    EXPECT_TRUE(QFileInfo(Path("a.png")).isFile()); // the rest of the batch is rendered
}

// Inputs that would ask for gigabytes or give a wrong picture are refused
// quickly with the reason; an unused picture is not read at all.
TEST_F(Rendering, HostileSizesAreRefusedWithTheirReason) {
    QImage Mono(4200, 4200, QImage::Format_Mono); // 2 MB, 70 million pixels at scale 2
    Mono.fill(1);
    ASSERT_TRUE(Mono.save(Path("huge.png")));
    WriteText(Path("huge.tvn"), "[texture]\nTexture=1\nImage=huge.png\n");
    // Texture=0 switches the texture off, so the missing picture it names must not matter. Several
    // cases below use this design as a plain valid one, and a run of it must say nothing at all.
    WriteText(Path("unused.tvn"), "[texture]\nTexture=0\nImage=no-such.png\n");
    WriteText(Path("wide.tvn"),
              "[text]\nText=" + QByteArray(40000, 'W') + "\n[font]\nSize=200\nBold=1\n");
    WriteText(Path("long.tvn"), "[text]\nText=" + QByteArray(1000, 'W') + "\n");
    // A million characters on an arc, and ones that each fit on a full circle.
    WriteText(Path("arc.tvn"), "[text]\nArc=360\nText=" + QByteArray(1000000, 'W') + "\n");
    WriteText(Path("circle.tvn"), "[text]\nArc=360\nLetterSpacing=-50\nText=" +
                                      QByteArray(60000, 'i') + "\n[font]\nSize=1\n");
    WriteText(Path("notafolder"), "x");
    // Each limit is passed by a small command: a margin of 1000 at scale 4 is 4000 pixels on each
    // side, and a thousand wide letters at scale 2 pass the 65535 pixels that the 16-bit sizes of
    // a GIF can hold. Cases with an empty message must succeed, so that the limits do not refuse
    // large but drawable input. A file given as the output folder is a usage error, hence the 2.
    const struct {
        QStringList Arguments;
        int ExitCode;
        const char* Message; // empty: none
    } Cases[] = {
        {{"-o", Path("u.png"), Path("unused.tvn")}, 0, ""},
        {{"-o", Path("h.png"), "--scale", "2", Path("huge.tvn")},
         1,
         "The texture picture at scale 2 would be 8400 x 8400 pixels; at most 64 million"},
        {{"-o", Path("w.png"), "--quality", "high", Path("wide.tvn")},
         1,
         "The text is too large to draw at this size."},
        {{"-o", Path("f.bmp"), "--fit", "1000", "--scale", "4", Path("unused.tvn")},
         1,
         "with a margin of 4000 pixels would be"},
        {{"-o", Path("l.gif"), "--fit", "--scale", "2", "--quality", "low", Path("long.tvn")},
         1,
         "GIF: a GIF picture is at most 65535 x 65535 pixels; this one is"},
        {{"-d", Path("notafolder"), Path("unused.tvn")}, 2, "is a file, not a folder"},
        {{"-o", Path("a.png"), Path("arc.tvn")}, 1, "The text is too large to draw at this size."},
        {{"-o", Path("c.png"), Path("circle.tvn")}, 0, ""},
        // A full circle whose work raster passes its budget is drawn in bands.
        {{"-o", Path("r.png"), "--arc", "360", "--scale", "2", "--quality", "high", "--fit",
          "--font-size", "200", "--text", "Grand Opening Today Hello World"},
         0,
         ""},
    };
    for (const auto& Case : Cases) {
        const TRun Result = RunRenderer(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Case.Arguments.join(' ').toStdString();
        // An empty message asks for silence, not for any message: a run that succeeds with a
        // warning fails here.
        if (*Case.Message == '\0') {
            EXPECT_TRUE(Result.ErrorLines.isEmpty()) << Result.ErrorLines.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(Result.ErrorLines.size(), 1) << Result.ErrorLines.join('\n').toStdString();
        EXPECT_TRUE(Result.ErrorLines[0].contains(Case.Message))
            << Result.ErrorLines[0].toStdString();
    }
    for (const char* Refused : {"h.png", "w.png", "f.bmp", "l.gif"})
        EXPECT_FALSE(QFileInfo::exists(Path(Refused))) << Refused;
}

// One design: the first signal ends the run at once, with nothing written.
TEST_F(Rendering, ASignalEndsASingleRenderAtOnce) {
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        const QString Output = Path(QStringLiteral("slow%1.png").arg(Signal));
        QProcess Process;
        // 2000 x 2000 at scale 4 is 8000 x 8000 pixels, with a strong blur and high quality. That
        // is slow enough for the signal to arrive while the one picture is still being drawn.
        StartRenderer(Process,
                      {"-o", Output, "--size", "2000x2000", "--scale", "4", "--font-size", "200",
                       "--blur", "100", "--quality", "high"},
                      true);
        const QByteArray Said = WaitUntilReady(Process);
        ::kill(pid_t(Process.processId()), Signal);
        ASSERT_TRUE(Process.waitForFinished(60000));
        EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
        // The code is 130 for all three signals, although a shell would report 143 for a process
        // killed by SIGTERM and 129 for SIGHUP.
        EXPECT_EQ(Process.exitCode(), 130);
        // Everything said before and after the signal is compared as one text, so no second
        // message or stray warning is allowed.
        EXPECT_EQ(QString::fromLocal8Bit(Said + Process.readAllStandardError()).trimmed(),
                  "tessavane-render: interrupted: 1 of 1 design was not rendered");
        EXPECT_TRUE(QDir(Dir.path()).entryList({"slow*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(Rendering, TextEscapesAndLayoutOptionsAreTheDesignsLines) {
    {
        QFile File(Path("lines.tvn"));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("[text]\nText=Back\\slash\nLines=2\nText2=two\nAlign=1\nLineSpacing=80\n"
                   "LetterSpacing=12\nArc=40\n");
        QFile Plain(Path("plain.tvn"));
        ASSERT_TRUE(Plain.open(QIODevice::WriteOnly));
        Plain.write("[text]\nText=x\n");
    }
    ASSERT_EQ(RunRenderer({"-o", Path("keys.png"), Path("lines.tvn")}).ExitCode, 0);
    ASSERT_EQ(RunRenderer({"-o", Path("options.png"), "--text", "Back\\\\slash\\ntwo", "--align",
                           "left", "--line-spacing", "80", "--letter-spacing", "12", "--arc", "40",
                           Path("plain.tvn")})
                  .ExitCode,
              0);
    EXPECT_EQ(Differences(QImage(Path("keys.png")), QImage(Path("options.png"))), 0);
    // The counter-check: --arc 0 must straighten a design that has Arc=40 and change more than 500
    // pixels. Without it the comparison above would also pass if the arc were ignored in both
    // places.
    ASSERT_EQ(RunRenderer({"-o", Path("straight.png"), Path("lines.tvn"), "--arc", "0"}).ExitCode,
              0);
    EXPECT_GT(Differences(QImage(Path("keys.png")), QImage(Path("straight.png"))), 500);
}

TEST_F(Rendering, StyleOptionsAreTheDesignsKeys) {
    const auto Write = [&](const QString& Name, const QByteArray& Text) {
        QFile File(Path(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("[text]\nText=Styled\n" + Text);
    };
    // The numbers are the colours of the options below: 255 is red, as #ff0000, and 65535 is 255 +
    // 255 * 256, red and green together, as yellow. StrokePosition=1 is the option's centre.
    Write("keys.tvn", "[stroke]\nStroke=1\nStrokeWidth=5\nStrokeColor=255\nStrokePosition=1\n"
                      "[glow]\nGlow=1\nGlowSize=12\nGlowColor=65535\n");
    Write("plain.tvn", "");
    ASSERT_EQ(RunRenderer({"-o", Path("keys.png"), Path("keys.tvn")}).ExitCode, 0);
    ASSERT_EQ(RunRenderer({"-o", Path("options.png"), "--stroke", "5,#ff0000,centre", "--glow",
                           "12,yellow", Path("plain.tvn")})
                  .ExitCode,
              0);
    EXPECT_EQ(Differences(QImage(Path("keys.png")), QImage(Path("options.png"))), 0);
    ASSERT_EQ(RunRenderer({"-o", Path("plain.png"), Path("plain.tvn")}).ExitCode, 0);
    // Shows that the stroke and glow are drawn at all. Two pictures that both lacked them would
    // have passed the comparison above.
    EXPECT_GT(Differences(QImage(Path("keys.png")), QImage(Path("plain.png"))), 1000);
}

// --preset gives the design a preset's look, by file or by name, under
// --set; a name found nowhere or a file without a preset is a usage error.
TEST_F(Rendering, APresetGivesTheDesignItsLook) {
    // StartRenderer copies this process's environment, so the child looks for user data in a
    // folder that does not exist here. Whatever the user who runs the tests keeps in the real one
    // then has no influence on the result.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("home")));
    const auto Write = [&](const QString& Name, const QByteArray& Text) {
        QFile File(Path(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Text);
    };
    Write("plain.tvn", "[text]\nText=Retro\n[font]\nSize=40\n[effect]\nAngle=5\n");
    // The same as a design that holds the preset's sections itself.
    QFile Preset(Source.filePath(QStringLiteral("data/presets/Retro 3D.tvnpreset")));
    ASSERT_TRUE(Preset.open(QIODevice::ReadOnly));
    // The line Angle=5 is added directly after the preset's text below, so it falls into the
    // section that the preset ends with. The check makes sure that this is [effect]; after another
    // last section the key would land in the wrong place.
    ASSERT_TRUE(Preset.readAll().endsWith("[effect]\nQuality=best\n"));
    // The readAll above moved to the end of the file, and a second one would return nothing
    // without this.
    Preset.seek(0);
    Write("holding.tvn", "[text]\nText=Retro\n[font]\nSize=40\n" + Preset.readAll() + "Angle=5\n");
    // The same --set is given to the run with the preset and to the design that holds its
    // sections. The value must win in both, as the OffsetX=-3 in the printed design shows.
    const QStringList Set{"--set", "shadow.OffsetX=-3"};
    // The preset's file is called Retro 3D. It is asked for as retro-3d here and as RETRO 3D
    // further down, so neither the case nor a hyphen for the space may matter.
    const TRun Named =
        RunRenderer(QStringList{"--print-design", Path("plain.tvn"), "--preset", "retro-3d"} + Set);
    const TRun Held = RunRenderer(QStringList{"--print-design", Path("holding.tvn")} + Set);
    ASSERT_EQ(Named.ExitCode, 0) << Named.ErrorLines.join(u'\n').toStdString();
    EXPECT_TRUE(Held.ErrorLines.isEmpty()) << Held.ErrorLines.join(u'\n').toStdString();
    EXPECT_EQ(Named.Out, Held.Out);
    EXPECT_TRUE(Named.Out.contains("OffsetX=-3\nOffsetY=4\n")) << Named.Out.toStdString();
    // The plain design's own Angle=5 stays, as the preset has an [effect] section but does not set
    // that key.
    EXPECT_TRUE(Named.Out.contains("Angle=5\n")) << Named.Out.toStdString();
    ASSERT_EQ(
        RunRenderer(
            QStringList{"-o", Path("named.png"), "--preset", "RETRO 3D", Path("plain.tvn")} + Set)
            .ExitCode,
        0);
    ASSERT_EQ(RunRenderer(QStringList{"-o", Path("held.png"), Path("holding.tvn")} + Set).ExitCode,
              0);
    EXPECT_EQ(Differences(QImage(Path("named.png")), QImage(Path("held.png"))), 0);

    Write("design.tvnpreset", "[text]\nText=no look\n");
    Write("noted.tvnpreset", "[glow]\nGlow=1\n[font]\nSize=9\n");
    struct TCase {
        QStringList Arguments;
        int ExitCode;
        const char* Said;
    };
    // A preset file may hold style sections only. Without any it is refused; with a foreign
    // section beside them it gives a warning, which --strict turns into an error. [font] is on the
    // third line of noted.tvnpreset, hence the :3: in the message.
    const TCase Cases[] = {
        {{"--preset", "Nope"}, 2, "no preset file or preset named 'Nope'; the presets are: "},
        {{"--preset", Path("design.tvnpreset")}, 2, "holds no style preset"},
        {{"--preset", Path("noted.tvnpreset"), "--strict"}, 2, "noted.tvnpreset:3: [font] is no"},
        {{"--preset", Path("noted.tvnpreset")}, 0, "noted.tvnpreset:3: [font] is no"},
    };
    for (const TCase& Case : Cases) {
        const TRun Run =
            RunRenderer(Case.Arguments + QStringList{"-o", Path("case.png"), Path("plain.tvn")});
        const QString Said = Run.ErrorLines.join(u'\n');
        EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Said.toStdString();
        EXPECT_TRUE(Said.contains(QLatin1String(Case.Said))) << Said.toStdString();
        // case.png is not removed between the cases, so the one that succeeds has to stay last.
        // Placed earlier, its picture would make the check fail for the refused cases after it.
        EXPECT_EQ(QFile::exists(Path("case.png")), Case.ExitCode == 0);
    }
    // The variable belongs to the whole test process, and later tests would otherwise pass it on
    // to their renderers.
    qunsetenv("XDG_DATA_HOME");
}

// Away from the letters a glow over transparency is its own colour at a
// falling alpha: no dark fringe from the background it was drawn over.
TEST_F(Rendering, AGlowOverTransparencyIsItsColourInAlpha) {
    ASSERT_EQ(RunRenderer({"-o", Path("glow.png"), "--transparent", "--text", "I", "--glow",
                           "30,#ff00ff", "--size", "200x200"})
                  .ExitCode,
              0);
    const QImage Glow = QImage(Path("glow.png")).convertToFormat(QImage::Format_ARGB32);
    int Soft = 0;
    for (int X = 0; X < Glow.width(); ++X) {
        const QRgb P = Glow.pixel(X, 100);
        // Clear and solid pixels say nothing about the falloff. Very low alpha is left out because
        // its colour is too coarse: at alpha 4 one step of rounding in a blend stands for about 64
        // steps of straight colour, 255 / 4.
        if (qAlpha(P) == 0 || qAlpha(P) == 255 || qAlpha(P) < 8)
            continue;
        if (qRed(P) < 200 && qBlue(P) < 200)
            continue; // the letter's own edge, where black meets the glow
        ++Soft;
        EXPECT_GE(qRed(P), 250) << X;
        EXPECT_LE(qGreen(P), 5) << X;
        EXPECT_GE(qBlue(P), 250) << X;
    }
    // Every pixel of the row may be skipped by the conditions above, so a picture without a glow
    // would pass the loop. More than 20 soft pixels must have been checked.
    EXPECT_GT(Soft, 20);
}

// WebP is lossless unless asked: its pixels are the PNG's, alpha included.
TEST_F(Rendering, WebpKeepsEveryPixelOfThePng) {
    for (const char* Example : {"neon_glow", "glass", "sunset"}) {
        const QString Design = Source.filePath(QStringLiteral("examples/") + Example + ".tvn");
        for (const bool Transparent : {false, true}) {
            QStringList Common{Design};
            if (Transparent)
                Common << "--transparent";
            ASSERT_EQ(RunRenderer(QStringList{"-o", Path("p.png")} + Common).ExitCode, 0);
            ASSERT_EQ(RunRenderer(QStringList{"-o", Path("w.webp")} + Common).ExitCode, 0);
            const QImage Webp(Path("w.webp"));
            // A null picture here usually means that Qt has no plugin that reads WebP, not that
            // the renderer failed; its exit code was checked just before.
            ASSERT_FALSE(Webp.isNull()) << "no WebP reader";
            // Compared apart from the pixels, because Differences converts both pictures to a
            // format with alpha and would not see that one file had lost its alpha channel.
            EXPECT_EQ(Webp.hasAlphaChannel(), QImage(Path("p.png")).hasAlphaChannel()) << Example;
            EXPECT_EQ(Differences(Webp, QImage(Path("p.png"))), 0) << Example;
        }
    }
    const QString Glass = Source.filePath("examples/glass.tvn");
    ASSERT_TRUE(QDir(Dir.path()).mkdir("out"));
    ASSERT_EQ(RunRenderer({"-d", Path("out"), "--format", "webp", "--webp-quality", "70", Glass})
                  .ExitCode,
              0);
    ASSERT_EQ(RunRenderer({"-o", Path("lossless.webp"), Glass}).ExitCode, 0);
    // A smaller file is the sign that --webp-quality took effect, as the exact pixels of a lossy
    // picture cannot be predicted. The dimensions must still agree.
    EXPECT_LT(QFileInfo(Path("out/glass.webp")).size(), QFileInfo(Path("lossless.webp")).size());
    EXPECT_EQ(QImage(Path("out/glass.webp")).size(), QImage(Path("lossless.webp")).size());
}

namespace {

// A design with a placeholder and a table of four rows in a folder of their own.
class DataRendering : public Rendering {
protected:
    // Runs after the base class has made the folder, so Path works already. The table tries the
    // CSV rules on purpose: a quoted field with a comma in it, doubled quotes that stand for Alan
    // "T", and colours written as hex, number and name.
    DataRendering() {
        Save("badge.tvn", "[text]\nText=Hello, {name}!\n[font]\nSize=28\nBold=1\n"
                          "[stroke]\nStroke=1\nStrokeColor=65535\nStrokeWidth=3\n");
        Save("guests.csv", "name,TextColor,file\nAda,#ff0000,ada\n\"Lovelace, Ada\",0,lovelace\n"
                           "Grace,blue,grace\n\"Alan \"\"T\"\"\",green,alan\n");
        QDir(Dir.path()).mkdir("out");
    }
    void Save(const QString& Name, const QByteArray& Bytes) {
        QFile File(Path(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
    // Hides the free function of the same name: this one takes a name inside the test's folder,
    // the other a full path.
    QByteArray Bytes(const QString& Name) {
        QFile File(Path(Name));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    // Runs guests.csv through badge.tvn into out, with More added at the end. Tests change the
    // table or the design by saving over those two files first. Without --name the pictures are
    // called badge-1.png and so on, numbered by row from 1.
    TRun Data(const QStringList& More) {
        return RunRenderer(
            QStringList{"--data", Path("guests.csv"), Path("badge.tvn"), "-d", Path("out")} + More);
    }
};

} // namespace

TEST_F(DataRendering, ARowIsTheDesignWithItsTextAndKeys) {
    const TRun Run = Data({"--name", "{file}"});
    ASSERT_EQ(Run.ExitCode, 0) << Run.ErrorLines.join('\n').toStdString();
    // The listing is sorted by name, not in the order of the rows, so alan.png comes second
    // although Alan is the last row.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files),
              (QStringList{"ada.png", "alan.png", "grace.png", "lovelace.png"}));
    // Green text, as the row's TextColor sets it.
    Save("green.tvn", "[text]\nText=x\n[font]\nSize=28\nBold=1\n[color]\nTextColor=32768\n"
                      "[stroke]\nStroke=1\nStrokeColor=65535\nStrokeWidth=3\n");
    // 32768 is 128 * 256, a green of 128, which is what the name green in the table means. Drawing
    // the same text and colour as an ordinary design must give the row's picture exactly.
    ASSERT_EQ(
        RunRenderer({"-o", Path("alone.png"), "--text", "Hello, Alan \"T\"!", Path("green.tvn")})
            .ExitCode,
        0);
    EXPECT_EQ(Differences(QImage(Path("out/alan.png")), QImage(Path("alone.png"))), 0);
}

TEST_F(DataRendering, ShardsAndJobsGiveTheSameFilesAsOneRun) {
    ASSERT_EQ(Data({"--jobs", "1"}).ExitCode, 0);
    // The pictures are kept in memory because the folder is emptied before the shards write into
    // it. Files left there by the first run would hide a row that no shard drew.
    QHash<QString, QByteArray> Whole;
    for (const QString& Name : QDir(Path("out")).entryList(QDir::Files))
        Whole.insert(Name, Bytes("out/" + Name));
    EXPECT_EQ(Whole.keys().size(), 4);
    EXPECT_TRUE(Whole.contains("badge-1.png"));
    QDir(Path("out")).removeRecursively();
    QDir(Dir.path()).mkdir("out");
    for (const char* Shard : {"1/3", "2/3", "3/3"})
        ASSERT_EQ(Data({"--shard", Shard, "--jobs", "2"}).ExitCode, 0);
    const QStringList Names = QDir(Path("out")).entryList(QDir::Files);
    EXPECT_EQ(Names.size(), 4);
    for (const QString& Name : Names)
        EXPECT_EQ(Bytes("out/" + Name), Whole.value(Name)) << Name.toStdString();
}

// Each shard names every row, so two rows of one name are refused as one run
// refuses them, in whichever shards they fall; and whoever else writes the
// table meanwhile changes nothing the run writes.
TEST_F(DataRendering, ShardsRefuseADuplicateOfAnotherShardAsOneRunDoes) {
    // Rows 1 and 3 want the same name. Shard 2/2 holds row 2 alone and succeeds. Shard 3/3 holds
    // only row 3 and must refuse it, although the row it clashes with is drawn by another process.
    // With 1/3 only row 1 is in the shard, so there is nothing to refuse.
    Save("guests.csv", "name,file\nAda,same\nBea,other\nCy,same\n");
    const struct {
        QStringList Shard;
        int ExitCode;
        QStringList Written;
    } Cases[] = {{{}, 1, {"other.png", "same.png"}},
                 {{"--shard", "1/2"}, 1, {"same.png"}},
                 {{"--shard", "2/2"}, 0, {"other.png"}},
                 {{"--shard", "1/3"}, 0, {"same.png"}},
                 {{"--shard", "3/3"}, 1, {}}};
    for (const auto& Case : Cases) {
        QDir(Path("out")).removeRecursively();
        QDir(Dir.path()).mkdir("out");
        const TRun Run = Data(QStringList{"--name", "{file}"} + Case.Shard);
        const std::string Called = Case.Shard.join(' ').toStdString();
        EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Called;
        EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), Case.Written) << Called;
        // Whatever the shard, the message names row 1 as the owner, just as the run without shards
        // says it.
        if (Case.ExitCode != 0) {
            ASSERT_EQ(Run.ErrorLines.size(), 1) << Called;
            EXPECT_TRUE(Run.ErrorLines[0].endsWith("would overwrite the picture of " +
                                                   Path("guests.csv") + " row 1"))
                << Run.ErrorLines[0].toStdString();
        }
    }
}

// Names of {row} alone are kept nowhere, as they cannot clash; a link in the
// folder could make two of them one file, and then they are compared.
TEST_F(DataRendering, ALinkInTheFolderMakesRowNamesCompared) {
    // The target is relative, so the link leads to badge-1.png in the same folder, which does not
    // exist yet. It becomes a real file when row 1 is written, and writing row 2 through the link
    // would then replace that picture.
    ASSERT_TRUE(QFile::link("badge-1.png", Path("out/badge-2.png")));
    const TRun Run = Data({});
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_EQ(Run.ErrorLines,
              QStringList{"tessavane-render: " + Path("guests.csv") +
                          " row 2: " + Path("out/badge-2.png") +
                          " would overwrite the picture of " + Path("guests.csv") + " row 1"});
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files),
              (QStringList{"badge-1.png", "badge-2.png", "badge-3.png", "badge-4.png"}));
    // The link itself has to survive: replacing it by a picture of row 2 would also have avoided
    // the clash, but it would change something the user had put there.
    EXPECT_TRUE(QFileInfo(Path("out/badge-2.png")).isSymLink());
}

// The window's export dialog counts these lines: one a row, in order, also
// when the outcomes reach the reporting thread several at a time.
// A slice's pictures are put in place while the next is drawn: a signal
// then still leaves every row counted as rendered in place, whole, and no
// temporary behind, whether the run stops between rows or ends at once.
TEST_F(DataRendering, ASignalWhileASliceIsPutInPlaceLeavesNoTemporary) {
    QByteArray Table = "name\n";
    for (int I = 0; I < 2000; ++I)
        Table += "Row " + QByteArray::number(I) + "\n";
    Save("many.csv", Table);
    // One signal asks the run to stop in order, two make it end at once. Both have to leave whole
    // pictures only, but the count of what was not drawn is checked for the first alone.
    for (const int Signals : {1, 2}) {
        QDir(Path("out")).removeRecursively();
        QDir().mkdir(Path("out"));
        QProcess Process;
        StartRenderer(Process, {"--data", Path("many.csv"), Path("badge.tvn"), "-d", Path("out"),
                                "--jobs", "2", "--size", "120x40", "--progress"});
        // Past the first slice of 128 rows: its pictures are being put in place.
        Process.setReadChannel(QProcess::StandardOutput);
        QByteArray Said;
        // The space after the number is part of the search, so that the line for 140 is meant and
        // not one that merely begins with those digits. Standard output is the channel read here;
        // the messages on standard error stay buffered until the process has ended.
        while (!Said.contains("progress 140 ") && Process.waitForReadyRead(60000))
            Said += Process.readAllStandardOutput();
        for (int I = 0; I < Signals; ++I)
            ::kill(pid_t(Process.processId()), SIGINT);
        ASSERT_TRUE(Process.waitForFinished(60000));
        EXPECT_EQ(Process.exitCode(), 130);
        const QString Errors = QString::fromLocal8Bit(Process.readAllStandardError());
        const QStringList Written = QDir(Path("out")).entryList(QDir::Files | QDir::Hidden);
        for (const QString& Name : Written) {
            EXPECT_TRUE(Name.startsWith("badge-") && Name.endsWith(".png")) << Name.toStdString();
            EXPECT_EQ(QImage(Path("out/") + Name).size(), QSize(120, 40)) << Name.toStdString();
        }
        // A run that ends at once need not say how many rows were left, so only its files are
        // checked.
        if (Signals == 2)
            continue;
        // Takes the first word after the marker: "interrupted: 1500 of 2000" gives 1500, and 500
        // pictures must then be in the folder. Text that is no number gives 0, which the next
        // check catches.
        const int NotRendered = Errors.section("interrupted: ", 1).section(' ', 0, 0).toInt();
        EXPECT_GT(NotRendered, 0) << Errors.toStdString();
        EXPECT_EQ(Written.size(), 2000 - NotRendered) << Errors.toStdString();
    }
}

TEST_F(DataRendering, ProgressCountsEveryRowOnceInOrder) {
    QByteArray Table = "name\n";
    for (int Row = 1; Row <= 20; ++Row)
        Table += "Guest " + QByteArray::number(Row) + "\n";
    Save("guests.csv", Table);
    const TRun Run = Data({"--progress", "--jobs", "2"});
    ASSERT_EQ(Run.ExitCode, 0) << Run.ErrorLines.join('\n').toStdString();
    QStringList Expected;
    for (int Row = 1; Row <= 20; ++Row)
        Expected << QStringLiteral("progress %1 20").arg(Row);
    // The output is compared as a whole, so a row counted twice, left out or reported out of order
    // fails. Two jobs make it likely that rows finish in another order than they are listed.
    EXPECT_EQ(QString::fromUtf8(Run.Out).trimmed().split('\n'), Expected);
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files).size(), 20);
}

TEST_F(DataRendering, BadRowsFailAloneAndNothingIsWrittenOutsideTheFolder) {
    // One row for each kind of trouble: row 1 tries to leave the folder, rows 2 and 3 share a
    // name, row 4 lacks a field, and row 5 would make a hidden file.
    Save("guests.csv", "name,file\nAda,../escape\nBea,same\nCy,same\nDi\n\"Ed\",.hidden\n");
    const TRun Run = Data({"--name", "{file}"});
    EXPECT_EQ(Run.ExitCode, 1);
    const QString Csv = "tessavane-render: " + Path("guests.csv");
    // The notes about changed names, for rows 1 and 5, come before the failures of rows 3 and 4;
    // within each group the order is that of the rows. In "../escape" the leading dot and the
    // slash become underscores and the second dot stays, which gives "_._escape".
    EXPECT_EQ(
        Run.ErrorLines,
        (QStringList{Csv + " row 1: the name \"../escape\" was made safe as \"_._escape.png\"",
                     Csv + " row 5: the name \".hidden\" was made safe as \"_hidden.png\"",
                     Csv + " row 3: " + Path("out/same.png") + " would overwrite the picture of " +
                         Path("guests.csv") + " row 2",
                     Csv + " row 4: 1 fields, but the header has 2"}));
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files),
              (QStringList{"_._escape.png", "_hidden.png", "same.png"}));
    // The name as the table gives it would have been written to the folder above out.
    EXPECT_FALSE(QFile::exists(Path("escape.png")));

    // A placeholder in the design that no column fills fails the rows, with exit code 1. The same
    // mistake in --name is found for the run as a whole and is a usage error, as the next test
    // shows.
    Save("badge.tvn", "[text]\nText={nmae}\n");
    const TRun Missing = Data({});
    EXPECT_EQ(Missing.ExitCode, 1);
    ASSERT_FALSE(Missing.ErrorLines.isEmpty());
    EXPECT_EQ(Missing.ErrorLines[0], Csv + " row 1: no column \"nmae\" for {nmae}");
}

// A row's bytes reach a terminal only escaped: no title set, no text turned
// around, no message cut at a NUL.
TEST_F(DataRendering, MessagesShowARowsControlsAndMarksEscaped) {
    // The length is given because the text holds a NUL, where a QByteArray made from the literal
    // alone would stop. The lines are 10, 16, 7, 7 and 6 bytes long, 46 together; whoever changes
    // the text has to count again.
    Save("guests.csv",
         QByteArray("name,file\nA,\"a\x1b]0;owned\x07\"\nB,b\xe2\x80\xae\nC,b\xe2\x80\xae\n"
                    "D,c\0d\n",
                    46));
    const TRun Run = Data({"--name", "{file}"});
    EXPECT_EQ(Run.ExitCode, 1);
    const QString Csv = "tessavane-render: " + Path("guests.csv");
    EXPECT_EQ(
        Run.ErrorLines,
        (QStringList{Csv + " row 1: the name \"a\\x1b]0;owned\\x07\" was made safe as "
                           "\"a_]0;owned_.png\"",
                     Csv + " row 4: the name \"c\\x00d\" was made safe as \"c_d.png\"",
                     Csv + " row 3: " + Path("out/b\\u202e.png") +
                         " would overwrite the picture of " + Path("guests.csv") + " row 2"}));
    // A name that takes a column the table lacks is one usage error.
    const TRun Missing = Data({"--name", "{nmae}"});
    EXPECT_EQ(Missing.ExitCode, 2);
    EXPECT_EQ(Missing.ErrorLines, QStringList{"tessavane-render: --name: no column \"nmae\" for "
                                              "{nmae} in " +
                                              Path("guests.csv")});
}

// A legal name of 255 bytes is written in a batch too, and what a killed run
// left in the folder is removed and counted.
TEST_F(DataRendering, LongNamesAreWrittenAndKilledRunsLeftoversRemoved) {
    // 251 letters and ".png" make 255 bytes, the longest name common file systems take. A
    // temporary name made by adding something to the final one would be too long, so the write
    // must not depend on that.
    const QString Long = QString(251, 'n');
    Save("guests.csv", "name,file\nAda," + Long.toUtf8() + "\nBea,b\n");
    // The name is built with StagedTemporaryPrefix instead of being spelled out, so the test keeps
    // no second copy of how staged files are called.
    const QString Left =
        Path("out/" + QString::fromStdString(StagedTemporaryPrefix(2147483646)) + "abcdef.tmp");
    Save("out/" + QFileInfo(Left).fileName(), "left by a killed run");
    // Both times, of access and of change, are set a minute back, so that the file counts as left
    // from before and not as one that is being written now.
    const struct timespec Past[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Left).constData(), Past, 0), 0);
    const TRun Run = Data({"--name", "{file}"});
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.ErrorLines, QStringList{"tessavane-render: removed 1 temporary file that stopped "
                                          "runs left in " +
                                          Path("out")});
    // Hidden files are included, so the listing shows that the leftover is gone and that this run
    // left none of its own.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"b.png", Long + ".png"}));
}

// Out of memory (an address space too small for the pictures), each row
// fails alone, named, with what it needed: never a bare "std::bad_alloc".
// --row-budget: a row whose picture asks for more work than the budget is
// refused with what it asked for, without being drawn; the others are drawn.
TEST_F(DataRendering, ARowPastTheWorkBudgetIsRefusedAlone) {
    // Row A has neither effect, B has a glow, and C a glow and a bevel, so the rows cost 14, 18
    // and 22 units a pixel. A budget of 20 million stops C alone and one of 13 stops all three.
    // Transparent, they cost 28, 36 and 44, and 40 stops C alone again.
    Save("styles.csv", "name,Glow,Bevel\nA,0,0\nB,1,0\nC,1,1\n");
    // 1000 x 1000 pixels; a pixel costs 1, 9 samples at normal quality and 4
    // for the badge's stroke, 4 for a glow and 4 for a bevel: 14, 18 and 22
    // million units, twice as much when transparent.
    const struct {
        QStringList Arguments;
        QList<int> Refused;
        int Cost; // of the refused rows' first
    } Cases[] = {
        {{"--row-budget", "20"}, {3}, 22},
        {{"--row-budget", "13", "--jobs", "2"}, {1, 2, 3}, 14},
        {{"--row-budget", "40", "--transparent"}, {3}, 44},
        {{}, {}, 0},
    };
    for (const auto& Case : Cases) {
        QDir(Path("out")).removeRecursively();
        QDir(Dir.path()).mkdir("out");
        const TRun Run =
            RunRenderer(QStringList{"--data", Path("styles.csv"), Path("badge.tvn"), "-d",
                                    Path("out"), "--size", "1000x1000", "--name", "{name}"} +
                        Case.Arguments);
        const QString Shown = Run.ErrorLines.join('\n');
        EXPECT_EQ(Run.ExitCode, Case.Refused.isEmpty() ? 0 : 1) << Shown.toStdString();
        ASSERT_EQ(Run.ErrorLines.size(), Case.Refused.size()) << Shown.toStdString();
        // The refused rows are listed in the order of the table, so the messages can be matched
        // one by one. value(1) is the number after --row-budget; unlike an index it is also
        // allowed on the case with no arguments.
        for (int At = 0; At < Case.Refused.size(); ++At)
            EXPECT_TRUE(Run.ErrorLines[At].startsWith(
                QStringLiteral("tessavane-render: %1 row %2: not drawn: its picture asks for more "
                               "work than --row-budget %3 allows (1000 x 1000 pixels, ")
                    .arg(Path("styles.csv"))
                    .arg(Case.Refused[At])
                    .arg(Case.Arguments.value(1))))
                << Run.ErrorLines[At].toStdString();
        if (!Case.Refused.isEmpty()) {
            // The same number appears twice because the picture has exactly one million pixels: 22
            // units a pixel are 22 million units.
            EXPECT_TRUE(Run.ErrorLines[0].endsWith(
                QStringLiteral("%1 units a pixel: %1 million units)").arg(Case.Cost)))
                << Run.ErrorLines[0].toStdString();
        }
        // The names are also the rows: A is row 1, B row 2 and C row 3, so the letter's distance
        // from 'A' plus 1 tells whether the row was to be refused.
        for (const QString Name : {"A", "B", "C"})
            EXPECT_EQ(QFile::exists(Path("out/" + Name + ".png")),
                      !Case.Refused.contains(Name[0].unicode() - 'A' + 1))
                << Name.toStdString();
    }
}

TEST_F(DataRendering, AFailedAllocationNamesTheRowAndWhatItNeeded) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
#endif
    // ulimit -v counts in units of 1024 bytes. The two limits let a row get further or less far
    // before its memory runs out, so either of the two messages below is accepted for a row.
    for (const char* Limit : {"500000", "700000"}) {
        QProcess Shell;
        // bash takes the first argument after its command text as $0 and the rest as $@, so the
        // renderer and its arguments need no quoting. exec replaces the shell, so the limit
        // applies to the renderer and the exit code is its own.
        Shell.start("bash", {"-c", QStringLiteral("ulimit -v %1; exec \"$0\" \"$@\"").arg(Limit),
                             Renderer, "--data", Path("guests.csv"), Path("badge.tvn"), "-d",
                             Path("out"), "--size", "8000x8000", "--transparent", "--quality",
                             "high", "--font-size", "200", "--jobs", "1"});
        ASSERT_TRUE(Shell.waitForFinished(60000));
        EXPECT_EQ(Shell.exitCode(), 1) << Limit;
        const QStringList Lines =
            QString::fromLocal8Bit(Shell.readAllStandardError()).trimmed().split('\n');
        ASSERT_EQ(Lines.size(), 4) << Lines.join('\n').toStdString();
        for (int Row = 1; Row <= 4; ++Row) {
            const QString& Line = Lines[Row - 1];
            EXPECT_TRUE(Line.startsWith(
                QStringLiteral("tessavane-render: %1 row %2: ").arg(Path("guests.csv")).arg(Row)))
                << Line.toStdString();
            // 8000 x 8000 pixels of 3 bytes are 192000000 bytes, which is 183 when divided by 1024
            // * 1024.
            EXPECT_TRUE(Line.contains("cannot create a bitmap of 8000 x 8000 pixels (183 MB)") ||
                        Line.contains("out of memory while drawing it (its bitmaps had taken"))
                << Line.toStdString();
        }
    }
}

// The user guide's recipe for GNU parallel: the shards together write what
// one run writes, byte for byte.
TEST_F(DataRendering, TheGnuParallelRecipeWritesWhatOneRunWrites) {
    ASSERT_EQ(Data({}).ExitCode, 0);
    QDir(Dir.path()).mkdir("shards");
    QProcess Parallel;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.remove(QStringLiteral("DISPLAY"));
    Parallel.setProcessEnvironment(Environment);
    // parallel puts 1, 2 and 3 in place of {}, so three processes run as shards 1/3, 2/3 and 3/3
    // and write into one folder at the same time. --will-cite keeps its notice about citation out
    // of the output.
    Parallel.start("parallel",
                   {"--will-cite", Renderer, "--data", Path("guests.csv"), Path("badge.tvn"), "-d",
                    Path("shards"), "--shard", "{}/3", ":::", "1", "2", "3"});
    // Waiting also fails when the program could not be started at all, hence the hint in the
    // message.
    ASSERT_TRUE(Parallel.waitForFinished(120000)) << "GNU parallel is missing";
    ASSERT_EQ(Parallel.exitCode(), 0) << Parallel.readAllStandardError().toStdString();
    const QStringList Whole = QDir(Path("out")).entryList(QDir::Files);
    EXPECT_EQ(QDir(Path("shards")).entryList(QDir::Files), Whole);
    for (const QString& Name : Whole)
        EXPECT_EQ(Bytes("shards/" + Name), Bytes("out/" + Name)) << Name.toStdString();
}

// Each kind of warning a design gives, said with its file and line; the
// picture is the same as without it, and --strict makes it an error.
TEST_F(Rendering, WarningsNameTheirLineAndStrictMakesThemErrors) {
    const struct {
        const char* Design;
        const char* Warning;
    } Cases[] = {
        {"[stroke]\nStrokeWidht=5\n",
         "w.tvn:4: StrokeWidht: unknown key in [stroke]; did you mean StrokeWidth?"},
        {"[strok]\nStroke=1\n", "w.tvn:3: [strok]: unknown section; did you mean [stroke]?"},
        {"[font]\nSize=abc\n", "w.tvn:4: Size=abc is not a whole number; 33 used"},
        {"[font]\nSize=0\n", "w.tvn:4: Size=0 is out of range (1 to 200); 1 used"},
        {"[color]\nTextColor=notacolour\n", "w.tvn:4: TextColor=notacolour is not a colour"},
        {"[font]\nFont=No Such Family 12\n",
         "w.tvn: font \"No Such Family 12\" is not installed; \""},
        {"[font]\nSize=200\n", "w.tvn: the text ("},
    };
    for (const auto& Case : Cases) {
        WriteText(Path("w.tvn"), QByteArray("[text]\nText=Warned\n") + Case.Design);
        QFile::remove(Path("w.png"));
        const TRun Warned = RunRenderer({"-o", Path("w.png"), Path("w.tvn")});
        EXPECT_EQ(Warned.ExitCode, 0) << Case.Design;
        ASSERT_EQ(Warned.ErrorLines.size(), 1) << Warned.ErrorLines.join('\n').toStdString();
        EXPECT_TRUE(Warned.ErrorLines[0].contains(Case.Warning))
            << Warned.ErrorLines[0].toStdString();
        EXPECT_TRUE(QFile::exists(Path("w.png")));
        // The picture of the first run is removed so that the check after the strict run can tell
        // that nothing was written.
        QFile::remove(Path("w.png"));
        const TRun Strict = RunRenderer({"--strict", "-o", Path("w.png"), Path("w.tvn")});
        EXPECT_EQ(Strict.ExitCode, 2) << Case.Design;
        // The warning must be word for word the same with --strict; what is added is the second
        // line, which says why there is no picture.
        EXPECT_EQ(Strict.ErrorLines.value(0), Warned.ErrorLines[0]);
        EXPECT_EQ(Strict.ErrorLines.value(1),
                  "tessavane-render: --strict: 1 warning; nothing written");
        EXPECT_FALSE(QFile::exists(Path("w.png")));
    }
    // The examples are valid: not a word, even with --strict.
    for (const QString& Example :
         QDir(Source.filePath("examples")).entryList({"*.tvn"}, QDir::Files)) {
        const TRun Run =
            RunRenderer({"--strict", "-o", Path("e.png"), Source.filePath("examples/" + Example)});
        EXPECT_EQ(Run.ExitCode, 0) << Run.ErrorLines.join('\n').toStdString();
    }
}

// One colour in every notation, wherever a colour is read: the design file,
// --set, --color and a table's column.
TEST_F(Rendering, ColoursReadInEveryNotation) {
    // Writes a design with the given colour, renders it and returns the picture. Name serves for
    // both files, so two calls with one name overwrite each other's files, but not a picture that
    // was already returned, as it is held in memory.
    const auto Render = [&](const QString& Name, const QByteArray& Colour,
                            const QStringList& More = {}) {
        WriteText(Path(Name + ".tvn"), "[text]\nText=Ink\n[color]\nTextColor=" + Colour + "\n");
        EXPECT_EQ(RunRenderer(QStringList{"-o", Path(Name + ".png"), Path(Name + ".tvn")} + More)
                      .ExitCode,
                  0)
            << Name.toStdString();
        return QImage(Path(Name + ".png"));
    };
    const QImage Reference = Render("number", "4467231"); // #1F2A44, blue in the high byte
    const struct {
        const char* Name;
        QByteArray InFile;
        QStringList Options;
    } Cases[] = {{"hex", "#1F2A44", {}},
                 {"lower", "#1f2a44", {}},
                 {"set", "0", {"--set", "color.TextColor=#1F2A44"}},
                 {"short", "0", {"--color", "#1F2A44"}},
                 {"nosection", "0", {"--set", "textcolor=4467231"}}};
    for (const auto& Case : Cases)
        EXPECT_EQ(Differences(Render(Case.Name, Case.InFile, Case.Options), Reference), 0)
            << Case.Name;
    const QImage Red = Render("red", "255");
    // The name without # serves as the file name. "red" writes over the files of the reference,
    // which does no harm, as Red was loaded before.
    for (const char* Same : {"#F00", "red", "Red", "#ff0000"})
        EXPECT_EQ(Differences(Render(QString::fromLatin1(Same).remove('#'), Same), Red), 0) << Same;
}

// --set is the same key in the file, for every kind of key; the short forms
// are --set; what --set cannot take is a usage error naming the nearest key.
TEST_F(Rendering, SetIsTheSameKeyInTheFile) {
    // The values use different notations for switches, such as 1, on, yes and true, and a
    // hexadecimal number: Angle=0x10 is 16 degrees. Each must be read alike from the file and from
    // --set.
    const struct {
        const char* Section;
        const char* Setting; // KEY=VALUE
    } Cases[] = {{"font", "Bold=1"},       {"font", "Size=48"},      {"stroke", "Stroke=on"},
                 {"shadow", "Shadow=yes"}, {"gradual", "Gradual=1"}, {"bevel", "Bevel=true"},
                 {"effect", "Angle=0x10"}};
    WriteText(Path("plain.tvn"), "[text]\nText=Set me\n");
    ASSERT_EQ(RunRenderer({"-o", Path("plain.png"), Path("plain.tvn")}).ExitCode, 0);
    for (const auto& Case : Cases) {
        WriteText(Path("keyed.tvn"), "[text]\nText=Set me\n[" + QByteArray(Case.Section) + "]\n" +
                                         Case.Setting + "\n");
        ASSERT_EQ(RunRenderer({"-o", Path("keyed.png"), Path("keyed.tvn")}).ExitCode, 0);
        const TRun Set = RunRenderer({"-o", Path("set.png"), Path("plain.tvn"), "--set",
                                      QString("%1.%2").arg(Case.Section, Case.Setting)});
        ASSERT_EQ(Set.ExitCode, 0) << Set.ErrorLines.join('\n').toStdString();
        EXPECT_EQ(Differences(QImage(Path("keyed.png")), QImage(Path("set.png"))), 0)
            << Case.Setting;
        // If a key were ignored in both places, the comparison above would pass. The picture must
        // therefore also differ from that of the plain design.
        EXPECT_NE(Differences(QImage(Path("keyed.png")), QImage(Path("plain.png"))), 0)
            << Case.Setting;
    }
    ASSERT_EQ(
        RunRenderer({"-o", Path("bold.png"), Path("plain.tvn"), "--bold", "--italic"}).ExitCode, 0);
    // The first key comes without its section and the second in lower case; both must still find
    // the keys that --bold and --italic set.
    ASSERT_EQ(RunRenderer({"-o", Path("boldset.png"), Path("plain.tvn"), "--set", "Bold=yes",
                           "--set", "font.italic=TRUE"})
                  .ExitCode,
              0);
    EXPECT_EQ(Differences(QImage(Path("bold.png")), QImage(Path("boldset.png"))), 0);

    // Each mistake is answered by what helps most: a misspelt name by the nearest one, a key in
    // the wrong section by the section it belongs to, and a bad value by its type or range. A
    // value that only gives a warning in a file is an error here.
    const std::pair<QStringList, const char*> Errors[] = {
        {{"--set", "stroke.StrokeWidht=4"},
         "--set: StrokeWidht is no key of [stroke]; did you mean StrokeWidth? (see --keys)"},
        {{"--set", "strok.Stroke=1"},
         "--set: [strok] is no section of a design; did you mean stroke? (see --keys)"},
        {{"--set", "color.Bold=1"}, "--set: Bold is no key of [color]; it is in [font]"},
        {{"--set", "font.Size=abc"}, "--set: Size=abc is not a whole number"},
        {{"--set", "font.Size=900"}, "--set: Size=900 is out of range (1 to 200)"},
        {{"--set", "Size"}, "--set: expected SECTION.KEY=VALUE"},
        {{"--color", "notacolour"}, "--color: TextColor=notacolour is not a colour"},
    };
    for (const auto& [Arguments, Message] : Errors) {
        const TRun Result = RunRenderer(QStringList{"-o", Path("x.png")} + Arguments);
        EXPECT_EQ(Result.ExitCode, 2);
        EXPECT_TRUE(Result.ErrorLines.value(0).contains(Message))
            << Result.ErrorLines.join('\n').toStdString();
    }
}

// --print-design gives a design that renders as the file; --keys lists
// every key the file may hold.
TEST_F(Rendering, TheReferenceRendersAsTheFile) {
    for (const QString& Example :
         QDir(Source.filePath("examples")).entryList({"*.tvn"}, QDir::Files)) {
        const QString File = Source.filePath("examples/" + Example);
        const TRun Printed = RunRenderer({"--print-design", File});
        ASSERT_EQ(Printed.ExitCode, 0) << Printed.ErrorLines.join('\n').toStdString();
        // The printed design is rendered from another folder than the example, so a texture
        // picture that it names must still be found from there.
        WriteText(Path("printed.tvn"), Printed.Out);
        ASSERT_EQ(RunRenderer({"-o", Path("file.png"), File}).ExitCode, 0);
        ASSERT_EQ(RunRenderer({"-o", Path("printed.png"), Path("printed.tvn")}).ExitCode, 0);
        QFile A(Path("file.png")), B(Path("printed.png"));
        ASSERT_TRUE(A.open(QIODevice::ReadOnly) && B.open(QIODevice::ReadOnly));
        // Compared as files and not only by pixels, so the two designs must lead to the same
        // encoding as well.
        EXPECT_EQ(A.readAll(), B.readAll()) << Example.toStdString();
    }
    const TRun Keys = RunRenderer({"--keys=json"});
    ASSERT_EQ(Keys.ExitCode, 0);
    const QJsonArray Listed = QJsonDocument::fromJson(Keys.Out).array();
    const TRun Printed = RunRenderer({"--print-design", "-"}, "[text]\nText=x\n");
    ASSERT_EQ(Printed.ExitCode, 0);
    // Every key of a design listed is written, and nothing else (Text2 .. are
    // lines); a composition's keys only when set.
    qsizetype OfDesigns = 0;
    for (const QJsonValue& Key : Listed) {
        const bool OfComposition = Key["composition"].toBool();
        OfDesigns += !OfComposition;
        if (OfComposition)
            EXPECT_FALSE(Printed.Out.contains("[" + Key["section"].toString().toUtf8() + "]"))
                << Key["section"].toString().toStdString();
        else
            EXPECT_TRUE(Printed.Out.contains("\n" + Key["key"].toString().toUtf8() + "="))
                << Key["key"].toString().toStdString();
    }
    // Each key is written with one equals sign, and with the text x none of the values holds
    // another, so counting them counts the keys. Together with the loop above this shows that
    // nothing unlisted is printed.
    EXPECT_EQ(OfDesigns, Printed.Out.count('=')) << Printed.Out.toStdString();
    // Three sources are joined here: the design from standard input, a count of layers from --set,
    // and keys of a second layer the input does not have. The printed design fills in that layer's
    // other keys and writes arc-center in its one standard spelling, arc-centre.
    const TRun Composed = RunRenderer({"--print-design", "-", "--set", "layers.Count=1", "--set",
                                       "layer2.Anchor=arc-center", "--set", "layer2.font.Size=20"},
                                      "[text]\nText=x\n[layer1]\nX=5\n");
    ASSERT_EQ(Composed.ExitCode, 0) << Composed.ErrorLines.join('\n').toStdString();
    for (const char* Written : {"\n[layers]\nCount=1\n[layer1]\nX=5\n[layer2]\nKind=text\n"
                                "Anchor=arc-centre\n[layer2.text]\nText=Tessavane\n",
                                "\n[layer2.font]\nFont=Arial\nSize=20\n"})
        EXPECT_TRUE(Composed.Out.contains(Written)) << Composed.Out.toStdString();
    EXPECT_TRUE(RunRenderer({"--keys"}).Out.contains("  StrokeWidth"));
    const TRun Fonts = RunRenderer({"--list-fonts=json"});
    ASSERT_EQ(Fonts.ExitCode, 0);
    // The machine that runs the tests must have the DejaVu Sans font installed.
    EXPECT_TRUE(QJsonDocument::fromJson(Fonts.Out).array().contains(QJsonValue("DejaVu Sans")));
}

// "-" reads the design, or with --data the table, from standard input.
TEST_F(Rendering, StandardInputIsADesignOrATable) {
    const QByteArray Design = "[text]\nText=From a pipe\n[font]\nBold=1\n";
    WriteText(Path("piped.tvn"), Design);
    ASSERT_EQ(RunRenderer({"-o", Path("file.png"), Path("piped.tvn")}).ExitCode, 0);
    const TRun Piped = RunRenderer({"-o", Path("pipe.png"), "-"}, Design);
    ASSERT_EQ(Piped.ExitCode, 0) << Piped.ErrorLines.join('\n').toStdString();
    EXPECT_EQ(Differences(QImage(Path("file.png")), QImage(Path("pipe.png"))), 0);
    const TRun Warned = RunRenderer({"-o", Path("pipe.png"), "-"}, "[font]\nSzie=3\n");
    EXPECT_EQ(Warned.ErrorLines.value(0),
              "tessavane-render: standard input:2: Szie: unknown key in [font]; did you mean "
              "Size?");
    EXPECT_EQ(RunRenderer({"-o", Path("no.png"), "-"}, "not a design").ExitCode, 1);

    WriteText(Path("t.tvn"), "[text]\nText={word}\n");
    QDir(Dir.path()).mkdir("rows");
    // Standard input has no extension to tell the format from, so --data-format gives it. The
    // misspelt column is only warned about, with a suggestion; the bad colour fails row 2, and row
    // 1 is still written.
    const TRun Table =
        RunRenderer({"--data", "-", "--data-format", "csv", Path("t.tvn"), "-d", Path("rows"),
                     "--name", "{word}"},
                    "word,TextColor,Textcolr\nFrom a pipe,#000,1\nbad,notacolour,2\n");
    EXPECT_EQ(Table.ExitCode, 1);
    EXPECT_EQ(QDir(Path("rows")).entryList(QDir::Files), QStringList{"From a pipe.png"});
    const QString Said = Table.ErrorLines.join('\n');
    EXPECT_TRUE(Said.contains("column \"Textcolr\" is neither a design key nor used as "
                              "{Textcolr}; did you mean TextColor?"))
        << Said.toStdString();
    EXPECT_TRUE(Said.contains("row 2: TextColor=notacolour is not a colour")) << Said.toStdString();
    // Standard input can be read only once, so naming it twice is refused as a usage error.
    EXPECT_EQ(RunRenderer({"-o", Path("x.png"), "-", "-"}).ExitCode, 2);
}

// -d makes its folder and the folders above it; one that cannot be made is
// said once, before any design is drawn.
TEST_F(Rendering, TheOutputFolderIsMadeWithItsParents) {
    WriteText(Path("f.tvn"), "[text]\nText=Folder\n");
    const TRun Made = RunRenderer({"-d", Path("a/b/c"), Path("f.tvn")});
    EXPECT_EQ(Made.ExitCode, 0) << Made.ErrorLines.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(Path("a/b/c/f.png")).isFile());
    WriteText(Path("plainfile"), "x");
    // A regular file stands where the parent folder should be, so the folder cannot be made. That
    // is a failure with exit code 1, while a file given as the folder itself is a usage error in
    // HostileSizesAreRefusedWithTheirReason.
    const TRun Refused = RunRenderer({"-d", Path("plainfile/sub"), Path("f.tvn")});
    EXPECT_EQ(Refused.ExitCode, 1);
    ASSERT_EQ(Refused.ErrorLines.size(), 1) << Refused.ErrorLines.join('\n').toStdString();
    EXPECT_TRUE(Refused.ErrorLines[0].contains("the folder cannot be made"));
}

// On a terminal a data run shows one line rewritten in place and a summary;
// --quiet and a pipe show nothing.
TEST_F(DataRendering, ATerminalShowsOneProgressLine) {
    const auto OnTerminal = [&](const QString& More) {
        QProcess Script; // script(1) gives the run a terminal of its own
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.remove(QStringLiteral("DISPLAY"));
        Script.setProcessEnvironment(Environment);
        // -q leaves out script's own messages, -e passes on the exit code, -c gives the command,
        // and the transcript goes to /dev/null. script hands the command to a shell, so the paths
        // are put in single quotes. What the renderer shows on its terminal comes back on script's
        // standard output.
        Script.start("script",
                     {"-qec",
                      QString("'%1' --data '%2' '%3' -d '%4' %5")
                          .arg(Renderer, Path("guests.csv"), Path("badge.tvn"), Path("out"), More),
                      "/dev/null"});
        EXPECT_TRUE(Script.waitForFinished(60000));
        return Script.readAllStandardOutput();
    };
    const QByteArray Shown = OnTerminal("");
    // A carriage return without a newline puts the count over the previous one. The summary then
    // clears the line with ESC [K, so that no rest of a longer count stays behind it.
    EXPECT_TRUE(Shown.contains("\r4/4  100.0%")) << Shown.toStdString();
    EXPECT_TRUE(Shown.contains("\r\x1b[K4 of 4 pictures in ")) << Shown.toStdString();
    EXPECT_EQ(OnTerminal("--quiet"), "");
    EXPECT_TRUE(Data({}).ErrorLines.isEmpty());
}

// --update draws only what is missing or whose inputs changed, rewrites only
// what comes out different, and carries on from a manifest a killed run cut
// short; its manifest is whole lines whatever happened before.
TEST_F(DataRendering, AnUpdateRedrawsExactlyWhatChanged) {
    const QStringList Names{"ada", "lovelace", "grace", "alan"};
    const QString Manifest = Path("out/.tessavane-manifest.jsonl");
    const QByteArray Table = Bytes("guests.csv");
    // Each picture's inode and time: a rewritten one changes both.
    const auto Stamps = [&] {
        // Gives one text for each picture, in the order of Names, and an empty one for a picture
        // that does not exist. Inode and time together notice a file that was replaced by a new
        // one as well as one written in place, even when the bytes are the same.
        QStringList Seen;
        for (const QString& Name : Names) {
            struct stat Status {};
            Seen << (::stat(QFile::encodeName(Path("out/" + Name + ".png")).constData(), &Status) ==
                             0
                         ? QString("%1 %2 %3")
                               .arg(Status.st_ino)
                               .arg(Status.st_mtim.tv_sec)
                               .arg(Status.st_mtim.tv_nsec)
                         : QString());
        }
        return Seen;
    };
    const auto Killed = [&] {
        // What SIGKILL leaves: two whole lines, a third cut off, a picture not yet made.
        const QList<QByteArray> Lines = Bytes("out/.tessavane-manifest.jsonl").split('\n');
        // The cut leaves the manifest without a final newline. A run that simply added to it would
        // join its first new line to the half one, and the check of every line further down would
        // fail.
        Save("out/.tessavane-manifest.jsonl",
             Lines[0] + '\n' + Lines[1] + '\n' + Lines[2].left(Lines[2].size() / 2));
        QFile::remove(Path("out/alan.png"));
    };
    // Make runs between the first run and the second, and Rewritten names the pictures whose files
    // must change. After a killed run the third picture has lost its record, but its file is still
    // right, so only the missing alan is written. The same holds for a lost manifest: nothing new
    // has to be written when every picture comes out as it was.
    const struct {
        const char* Change;
        std::function<void()> Make;
        QStringList More;
        QStringList Rewritten;
    } Cases[] = {
        {"nothing", [] {}, {}, {}},
        {"two rows' values",
         [&] {
             // Table is copied because replace changes the array it is called on. Ada's and
             // Grace's colours change, and the other two rows stay as they were.
             Save("guests.csv",
                  QByteArray(Table).replace("Ada,#ff0000", "Ada,#00ff00").replace("blue", "navy"));
         },
         {},
         {"ada", "grace"}},
        {"an option", [] {}, {"--set", "font.Size=30"}, Names},
        {"a killed run", Killed, {}, {"alan"}},
        {"a lost manifest", [&] { QFile::remove(Manifest); }, {}, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Change);
        // Every case starts from an empty folder and the original table, since the cases before it
        // changed both.
        QDir(Path("out")).removeRecursively();
        Save("guests.csv", Table);
        const TRun First = Data({"--name", "{file}", "--update"});
        ASSERT_EQ(First.ExitCode, 0) << First.ErrorLines.join('\n').toStdString();
        const QStringList Before = Stamps();
        Case.Make();
        const TRun Again = Data(QStringList{"--name", "{file}", "--update"} + Case.More);
        ASSERT_EQ(Again.ExitCode, 0) << Again.ErrorLines.join('\n').toStdString();
        EXPECT_TRUE(Again.ErrorLines.isEmpty()) << Again.ErrorLines.join('\n').toStdString();
        const QStringList After = Stamps();
        QStringList Rewritten;
        for (qsizetype I = 0; I < Names.size(); ++I) {
            // The comparison below would count a picture that vanished as rewritten, so each must
            // first be shown to exist.
            EXPECT_FALSE(After[I].isEmpty()) << Names[I].toStdString();
            if (After[I] != Before[I])
                Rewritten << Names[I];
        }
        EXPECT_EQ(Rewritten.join(QLatin1Char(' ')).toStdString(),
                  Case.Rewritten.join(QLatin1Char(' ')).toStdString());
        const QByteArray Lines = Bytes("out/.tessavane-manifest.jsonl");
        EXPECT_TRUE(Lines.endsWith('\n'));
        // Every line has to be a JSON object of its own, which shows that the half line of the
        // killed run was dropped or completed and not built upon.
        for (const QByteArray& Line : Lines.trimmed().split('\n'))
            EXPECT_TRUE(QJsonDocument::fromJson(Line).isObject()) << Line.toStdString();
        // A further run finds everything as it is.
        const QStringList Settled = Stamps();
        EXPECT_EQ(Data(QStringList{"--name", "{file}", "--update"} + Case.More).ExitCode, 0);
        EXPECT_EQ(Stamps(), Settled);
    }
}

// --manifest records any run: each picture's design, output, bytes and hash.
TEST_F(DataRendering, AManifestRecordsEachPicture) {
    for (int Run = 0; Run < 2; ++Run) { // emptied, not added to, by a run without --update
        ASSERT_EQ(
            RunRenderer({"-o", Path("one.png"), "--manifest", Path("m.jsonl"), Path("badge.tvn")})
                .ExitCode,
            0);
        const QList<QByteArray> Lines = Bytes("m.jsonl").trimmed().split('\n');
        // One line after the second pass as well shows that the manifest was started afresh.
        ASSERT_EQ(Lines.size(), 1);
        const QJsonObject Line = QJsonDocument::fromJson(Lines[0]).object();
        EXPECT_EQ(Line["design"].toString(), Path("badge.tvn"));
        // The design is recorded as it was given, with its full path, while the output is recorded
        // by its name alone.
        EXPECT_EQ(Line["output"].toString(), "one.png");
        EXPECT_EQ(Line["status"].toString(), "written");
        EXPECT_EQ(Line["bytes"].toInteger(), QFileInfo(Path("one.png")).size());
        // Size and hash are worked out again from the file on disk, so the record must describe
        // what was really written.
        EXPECT_EQ(Line["sha256"].toString().toLatin1(),
                  QCryptographicHash::hash(Bytes("one.png"), QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(Line["key"].toString().size(), 64);
    }
}

namespace {

// A card: the design's own text top left, a second text bottom right, each
// a layer of a 320x160 canvas.
class Compositions : public Rendering {
protected:
    void SetUp() override {
        Save("card.tvn", "[text]\nText=Ada\n[font]\nSize=30\n[color]\nBackgroundColor=#204060\n"
                         "[canvas]\nWidth=320\nHeight=160\n[layers]\nCount=1\n"
                         "[layer1]\nAnchor=top-left\nX=10\nY=10\nShrink=1\n"
                         "[layer2]\nKind=text\nAnchor=bottom-right\nX=310\nY=150\n"
                         "[layer2.text]\nText={company}\n[layer2.font]\nSize=16\n");
    }
    void Save(const QString& Name, const QByteArray& Bytes) {
        QFile File(Path(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
    TRun Render(const QString& Output, const QStringList& More = {}) {
        return RunRenderer(QStringList{"-o", Path(Output), Path("card.tvn")} + More);
    }
};

} // namespace

// The canvas's own size, which --size overrides, --scale multiplies and
// --fit cuts to what the layers draw; --transparent keeps its alpha.
TEST_F(Compositions, DrawOnTheirOwnCanvas) {
    // The size of the canvas is exact, but with --fit it depends on the outlines of the letters,
    // so a range is given. The corners at (10, 10) and (310, 150) are 300 x 140 apart, which lies
    // within it. At scale 2 both bounds are doubled.
    const struct {
        QStringList Options;
        QSize Least, Most;
    } Cases[] = {{{}, {320, 160}, {320, 160}},
                 {{"--size", "200x100"}, {200, 100}, {200, 100}},
                 {{"--scale", "2"}, {640, 320}, {640, 320}},
                 {{"--fit", "0"}, {270, 110}, {310, 150}},
                 {{"--fit", "0", "--scale", "2"}, {540, 220}, {620, 300}}};
    for (const auto& Case : Cases) {
        const TRun Run = Render("card.png", Case.Options);
        ASSERT_EQ(Run.ExitCode, 0) << Run.ErrorLines.join('\n').toStdString();
        const QSize Size = QImage(Path("card.png")).size();
        EXPECT_GE(Size.width(), Case.Least.width()) << Case.Options.join(' ').toStdString();
        EXPECT_LE(Size.width(), Case.Most.width()) << Case.Options.join(' ').toStdString();
        EXPECT_GE(Size.height(), Case.Least.height()) << Case.Options.join(' ').toStdString();
        EXPECT_LE(Size.height(), Case.Most.height()) << Case.Options.join(' ').toStdString();
    }
    ASSERT_EQ(Render("clear.png", {"--transparent"}).ExitCode, 0);
    const QImage Clear(Path("clear.png"));
    // (160, 80) is the middle of the canvas, which neither text reaches.
    EXPECT_EQ(qAlpha(Clear.pixel(160, 80)), 0);
    // card.png is the picture of the last case, fitted and at scale 2, so this point is another
    // place of the card than in clear.png. It too shows the background, here in the design's own
    // colour.
    const QImage Opaque(Path("card.png"));
    EXPECT_EQ(Opaque.pixelColor(160, 80), QColor(0x20, 0x40, 0x60));
}

// --set and --text reach each layer as its file's keys do.
TEST_F(Compositions, OptionsSetTheLayersKeys) {
    // The texts are replaced in a copy of the file, which then holds what the options set below.
    // The plain card with those options must give the same picture.
    Save("acme.tvn",
         QByteArray(Bytes(Path("card.tvn"))).replace("{company}", "ACME").replace("Ada", "Bo"));
    ASSERT_EQ(RunRenderer({"-o", Path("file.png"), Path("acme.tvn")}).ExitCode, 0);
    const TRun Set = Render("set.png", {"--text", "Bo", "--set", "layer2.text.Text=ACME"});
    ASSERT_EQ(Set.ExitCode, 0) << Set.ErrorLines.join('\n').toStdString();
    EXPECT_EQ(Differences(QImage(Path("set.png")), QImage(Path("file.png"))), 0);
    // A layer past the count is a failure of the design with exit code 1, not a usage error like
    // an unknown key, because how many layers there are is known only from the design.
    const TRun Beyond = Render("beyond.png", {"--set", "layer3.X=5"});
    EXPECT_EQ(Beyond.ExitCode, 1);
    EXPECT_TRUE(Beyond.ErrorLines.join('\n').contains("layer 3 is beyond [layers] Count=1"));
    EXPECT_FALSE(QFile::exists(Path("beyond.png")));
}

// What cannot be drawn writes nothing and says where it is.
TEST_F(Compositions, MistakesWriteNothing) {
    const struct {
        const char* From;
        const char* To;
        const char* Said;
    } Cases[] = {{"Anchor=top-left", "Anchor=up", "card.tvn:13: Anchor=up is not"},
                 {"Count=1", "Count=99", "card.tvn:11: Count=99 is out of range (0 to 64)"},
                 {"Kind=text", "Kind=picture\nImage=gone.png", "gone.png"},
                 {"[layer2.font]", "[layer4.font]", "layer 4 is beyond [layers] Count=1"}};
    // Read before the loop, because each case saves its changed design over card.tvn. Every case
    // then starts from the good card and has one mistake only.
    const QByteArray Card = Bytes(Path("card.tvn"));
    for (const auto& Case : Cases) {
        Save("card.tvn", QByteArray(Card).replace(Case.From, Case.To));
        const TRun Run = Render("bad.png");
        EXPECT_EQ(Run.ExitCode, 1) << Case.To;
        EXPECT_TRUE(Run.ErrorLines.join('\n').contains(Case.Said))
            << Run.ErrorLines.join('\n').toStdString();
        // The design is named once, though its reader names it too.
        EXPECT_FALSE(Run.ErrorLines.join('\n').contains(Path("card.tvn") + ": " + Path("card.tvn")))
            << Run.ErrorLines.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(Path("bad.png"))) << Case.To;
    }
}

// A row fills every layer's placeholders and sets layerK.KEY; a text cut at
// its box is said with its row, and the row is still drawn.
TEST_F(Compositions, DataFillsEveryLayer) {
    // The first row leaves the last two cells empty, and an empty cell there sets nothing. The
    // second narrows the first layer's box to 100 pixels and lets its text shrink from 30 to no
    // less than 20, which is still too wide for the long name, so the text is cut and a message
    // says so.
    Save("rows.csv", "name,company,layer2.TextColor,layer1.BoxWidth,layer1.MinSize\n"
                     "Bo,ACME,#FF0000,,\n"
                     "Augusta Ada King Lovelace,Engines,#00FF00,100,20\n");
    QDir(Dir.path()).mkdir("out");
    Save("named.tvn", QByteArray(Bytes(Path("card.tvn"))).replace("Text=Ada", "Text={name}"));
    const TRun Run = RunRenderer(
        {"--data", Path("rows.csv"), Path("named.tvn"), "-d", Path("out"), "--name", "{company}"});
    // A text that was cut is a warning: the run still succeeds, and both pictures are written.
    ASSERT_EQ(Run.ExitCode, 0) << Run.ErrorLines.join('\n').toStdString();
    ASSERT_EQ(Run.ErrorLines.size(), 1) << Run.ErrorLines.join('\n').toStdString();
    EXPECT_TRUE(Run.ErrorLines[0].contains("rows.csv row 2: layer 1: the text ("))
        << Run.ErrorLines[0].toStdString();
    EXPECT_TRUE(Run.ErrorLines[0].endsWith("even at MinSize=20; it is cut at the box"));
    // The first row is the card with those keys set.
    ASSERT_EQ(Render("acme.png", {"--text", "Bo", "--set", "layer2.text.Text=ACME", "--set",
                                  "layer2.color.TextColor=#FF0000"})
                  .ExitCode,
              0);
    EXPECT_EQ(Differences(QImage(Path("out/ACME.png")), QImage(Path("acme.png"))), 0);
    EXPECT_TRUE(QFile::exists(Path("out/Engines.png")));
    // --row-keys limits layer keys as any.
    QDir(Path("out")).removeRecursively();
    const TRun Limited =
        RunRenderer({"--data", Path("rows.csv"), Path("named.tvn"), "-d", Path("out"), "--name",
                     "{company}", "--row-keys", "layer1.boxwidth"});
    // With layer1.boxwidth as the one key a row may set, the MinSize column is left aside, so the
    // message about MinSize=20 cannot appear. The key is given in lower case and the column in
    // mixed case; they must still match.
    EXPECT_EQ(Limited.ExitCode, 0);
    EXPECT_FALSE(Limited.ErrorLines.join('\n').contains("MinSize=20"))
        << Limited.ErrorLines.join('\n').toStdString();
}
