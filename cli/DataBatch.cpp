/*
 * Draws one picture for each row of a data table from a single design. RunDataBatch claims the
 * input files, reads the table once to count its rows and check its columns, then reads it again
 * in slices, turning rows into items for the batch runner. TDataRun carries what stays the same
 * from row to row and works out names, shards and budgets. The count must come first, because the
 * padding of names depends on it. Trouble with one row becomes that item's refusal, while a usage
 * error or a broken table ends the run.
 */
#include "cli/DataBatch.h"

#include "cli/BatchRunner.h"
#include "cli/DesignInput.h"
#include "cli/DesignRenderer.h"
#include "cli/Interruption.h"
#include "cli/OutputClaims.h"
#include "cli/RowDesign.h"
#include "cli/RowWork.h"
#include "cli/RunManifest.h"
#include "cli/SliceCommits.h"
#include "cli/TableSnapshot.h"
#include "cli/TerminalProgress.h"
#include "document/Composition.h"
#include "document/DataTable.h"
#include "document/DesignLabel.h"
#include "platform/files/DirectoryHandle.h"
#include "platform/pictures/PixelBudget.h"
#include "platform/text/QtFont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr int RowFailure = 1;
constexpr int UsageFailure = 2;
constexpr int Interrupted = 130;

// Options is held by reference and must outlive the run. Width stays 1 until the rows are counted,
// so OutputFor must not be called before then, or the names would come out unpadded.
struct TDataRun {
    const TRenderOptions& Options;
    QString DesignFile; // empty: the start-up design
    TDesign Design;
    TDataFormat Format = dfCsv;
    int Width = 1; // the digits of "{row}"

    // A FirstRows of 0 sets no limit. Shards are numbered from 1 and take rows in turn: with
    // ShardCount 3, shard 2 gets rows 2, 5 and 8, since (5 - 1) % 3 is 1, which is ShardIndex - 1.
    bool InShard(int64_t Row) const {
        if (Options.FirstRows > 0 && Row > Options.FirstRows)
            return false;
        return (Row - 1) % Options.ShardCount == Options.ShardIndex - 1;
    }

    QString Pattern() const {
        return Options.NamePattern.isEmpty() ? QStringLiteral("{design}-{row}")
                                             : Options.NamePattern;
    }

    // Why a row's design may not be drawn under --row-budget, or nothing.
    std::optional<QString> OverBudget(const TDesign& Loaded) const {
        // The work is measured with the options' overrides applied, as that is what would be
        // drawn. A row that needs exactly the budget passes.
        const TDesignRenderer Renderer(Options);
        const TDesign Drawn = Renderer.WithOverrides(Loaded);
        const TRowWork Work = RowWorkOf(Drawn, Renderer.Settings(Drawn));
        if (Work.Millions() <= Options.RowBudget)
            return std::nullopt;
        return QStringLiteral("not drawn: its picture asks for more work than --row-budget %1 "
                              "allows (%2)")
            .arg(Options.RowBudget)
            .arg(Work.Text());
    }

    QString RowName(int64_t Row) const {
        return QStringLiteral("%1 row %2").arg(Options.Data).arg(Row);
    }

    // The output of a row, or ERowError.
    QString OutputFor(const TDataRow& Row, const std::function<void(const QString&)>& Note) const {
        if (Row.Problem)
            throw ERowError(Row.Problem->toStdString());
        const QString Pattern = this->Pattern();
        const QString Base =
            QFileInfo(DesignFile.isEmpty() ? QStringLiteral("tessavane") : DesignFile)
                .completeBaseName();
        const QString Name =
            FillPlaceholders(Pattern, [&](const QString& Key) -> std::optional<QString> {
                // The row number wins over a column named "row", but a column named "design" wins
                // over the design file's name. With 120 rows Width is 3, so row 7 gives 007.
                if (Key == QLatin1String("row"))
                    return QStringLiteral("%1").arg(Row.Number, Width, 10, QLatin1Char('0'));
                if (Key == QLatin1String("design") && !Row.Fields.contains(Key))
                    return Base;
                const auto Found = Row.Fields.constFind(Key);
                if (Found == Row.Fields.cend())
                    return std::nullopt;
                return *Found;
            });
        bool Changed = false;
        QString Safe = SafeFileName(Name, Changed);
        // Checked before the extension goes on, as a blank name would otherwise pass as a bare
        // extension.
        if (Safe.trimmed().isEmpty())
            throw ERowError("the picture's name is empty");
        const QString Extension = ToQString(ImageExtension(Options.Format.value_or(ifPng)));
        if (!Safe.endsWith(Extension, Qt::CaseInsensitive))
            Safe += Extension;
        // One call to arg takes all three texts, so that a %2 or %3 within a row's own text is not
        // taken for a marker.
        if (Changed)
            Note(QStringLiteral("%1: the name \"%2\" was made safe as \"%3\"")
                     .arg(RowName(Row.Number), Name, Safe));
        return QDir(Options.OutputDir).filePath(Safe);
    }
};

// Whether Folder holds a symbolic link, which could lead two names to one file.
bool HoldsLinks(const QString& Folder) {
    const TDirectoryHandle Entries = OpenDirectory(QFile::encodeName(Folder).constData());
    // A folder that cannot be opened, such as one that does not exist, counts as holding no links.
    if (!Entries)
        return false;
    bool Found = false;
    while (const dirent* Entry = ::readdir(Entries.get())) {
        struct stat Status {};
        // The entry's type saves a call to lstat. File systems that do not fill it in give
        // DT_UNKNOWN, and then lstat looks at the link itself instead of following it.
        Found = Entry->d_type == DT_LNK ||
                (Entry->d_type == DT_UNKNOWN &&
                 ::lstat(QFile::encodeName(QDir(Folder).filePath(QFile::decodeName(Entry->d_name)))
                             .constData(),
                         &Status) == 0 &&
                 S_ISLNK(Status.st_mode));
        // Found is set anew for each entry, so without this break a later plain file would hide
        // the link.
        if (Found)
            break;
    }
    return Found;
}

} // namespace

int RunDataBatch(const TRenderOptions& Options, const std::function<void(const QString&)>& Report) {
    TDataRun Run{Options, Options.Designs.value(0), {}, dfCsv, 1};
    int Result = 0;
    // Marks the run as failed and lets it go on. Warnings go straight to Report instead and leave
    // the exit code alone.
    const auto Fail = [&](const QString& Message) {
        Report(Message);
        Result = RowFailure;
    };

    // Claims and LastRow live outside the try block because the out-of-memory handler below reads
    // them.
    TOutputClaims Claims;
    int64_t LastRow = 0;
    QStringList Warnings;
    try {
        if (!Run.DesignFile.isEmpty()) {
            if (!IsStandardInput(Run.DesignFile))
                Claims.AddInput(Run.DesignFile);
            Run.Design = ReadDesignInput(Run.DesignFile, Warnings);
            for (const UnicodeString& Picture :
                 DesignPictures(Run.Design, Run.DesignFile.toStdU16String()))
                Claims.AddInput(ToQString(Picture));
        }
        Claims.AddInput(Options.Data);
        Run.Format = *TDataTable::FormatOf(Options.Data, Options.DataFormat);

        // The table is read once; every pass after reads this copy.
        const TTableSnapshot Snapshot(Options.Data, Options.OutputDir);
        const auto Open = [&] { return TDataTable(Options.Data, Run.Format, Snapshot.Handle()); };

        // How many rows, for the width of {row}.
        int64_t Rows = 0;
        QStringList Columns; // a CSV table's header; the others' vary by row
        {
            TDataTable Table = Open();
            TDataRow Row;
            while (Table.Next(Row))
                ++Rows;
            QString Uses = ToQString(Run.Design.Text) + Options.NamePattern;
            for (const TDesign& Layer : Run.Design.Layers)
                Uses += ToQString(Layer.Text);
            for (const QString& Note : CheckColumns(Table.Columns(), Uses))
                Warnings << Options.Data + QStringLiteral(": ") + Note;
            if (Run.Format == dfCsv)
                Columns = Table.Columns();
        }
        if (const std::optional<QString> Font =
                FontWarning(TDesignRenderer(Options).WithOverrides(Run.Design)))
            Warnings << *Font;
        for (const QString& Warning : Warnings)
            Report(Warning);
        if (Options.Strict && !Warnings.isEmpty()) {
            Report(StrictStop(Warnings.size()));
            return UsageFailure;
        }
        // Taken from the whole table, not from FirstRows or the shard, so that the shards pad
        // alike: 1200 rows give 4 digits, and row 5 becomes 0005 even with FirstRows at 10.
        Run.Width = int(QString::number(std::max<int64_t>(Rows, 1)).size());
        // A CSV table's columns are known: a name that takes one it lacks is
        // one usage error, not one on every row.
        if (Run.Format == dfCsv) {
            // A trial run whose text is thrown away: an empty string stands for a known key, and
            // nothing for a missing one, which raises ERowError.
            try {
                FillPlaceholders(Run.Pattern(), [&](const QString& Key) -> std::optional<QString> {
                    if (Key == QLatin1String("row") || Key == QLatin1String("design") ||
                        Columns.contains(Key))
                        return QString();
                    return std::nullopt;
                });
            } catch (const ERowError& Error) {
                Report(QStringLiteral("--name: %1 in %2")
                           .arg(QString::fromUtf8(Error.what()), Options.Data));
                return UsageFailure;
            }
        }
        // Names of {row} and the design's name alone differ row by row: no
        // claims need keeping for them, which a table of millions of rows
        // would otherwise fill memory with, unless a link in the folder could
        // lead two of them to one file.
        bool ByRow = false, Others = false;
        FillPlaceholders(Run.Pattern(), [&](const QString& Key) -> std::optional<QString> {
            ByRow |= Key == QLatin1String("row");
            // Outside CSV a row may bring its own "design" field, so that key counts as row data
            // there; for CSV the header settles it. "{design}-{row}" over a CSV table without such
            // a column leaves Others false.
            Others |= Key != QLatin1String("row") && (Key != QLatin1String("design") ||
                                                      Run.Format != dfCsv || Columns.contains(Key));
            return QString();
        });
        const bool Distinct = ByRow && !Others && !HoldsLinks(Options.OutputDir);
        Claims.Expect(Options.FirstRows > 0 ? std::min(Rows, Options.FirstRows) : Rows);
        int64_t InShard = 0;
        for (int64_t Number = 1; Number <= Rows; ++Number)
            InShard += Run.InShard(Number);

        // Every row's output is claimed in row order, in every shard, and a
        // row's picture is drawn only after its claim, so that a row whose
        // picture would overwrite an earlier row's or an input is refused
        // as one run refuses it, however the table is split. The rows go to
        // the runner in slices, each slice on every core.
        TInterruption::Install(size_t(InShard));
        const std::unique_ptr<TRunManifest> Manifest = TRunManifest::For(Options);
        // A slice's pictures are put in place while the next one is read and
        // drawn; what is said meanwhile waits until what that found is said.
        TSliceCommits Commits;
        const std::function<void(const QString&)> Say = [&](const QString& Message) {
            Commits.Say(Report, Message);
        };
        const TBatchRunner Runner(Options, Manifest.get(), &Commits);
        const int Jobs = Options.Jobs > 0 ? Options.Jobs : TBatchRunner::AvailableCores();
        // Bounds how many filled designs are collected at once: 8 jobs give 512 rows.
        const size_t Slice = size_t(64) * size_t(Jobs);
        const std::function<void(const QString&)> Silent = [](const QString&) {};
        const TOutputClaims::TNamer Namer = [&Run](int64_t Row) { return Run.RowName(Row); };
        size_t Done = 0;
        TTerminalProgress Shown(InShard, !Options.Quiet);
        TDataTable Table = Open();
        TDataRow Row;
        bool More = true;
        while (More && !TInterruption::Stopping()) {
            std::vector<TBatchItem> Items;
            // The size is tested first: a row read when the slice is already full would be lost,
            // as the next pass starts with a new item.
            while (Items.size() < Slice && (More = Table.Next(Row))) {
                LastRow = Row.Number;
                if (Options.FirstRows > 0 && Row.Number > Options.FirstRows) {
                    More = false;
                    break;
                }
                const bool Ours = Run.InShard(Row.Number);
                TBatchItem Item;
                Item.Design = Run.DesignFile;
                Item.Name = Run.RowName(Row.Number);
                Item.Row = Row.Number;
                // Only trouble with this row is caught here. An error thrown by Table.Next lies
                // outside and ends the run.
                try {
                    Item.Output = Run.OutputFor(Row, Ours ? Say : Silent);
                    Item.Refusal = Claims.Claim(Item.Output, Row.Number, Namer, Distinct);
                    if (Ours && !Item.Refusal) {
                        QStringList Notes;
                        Item.Loaded = DesignForRow(Run.Design, Row, Options.RowKeys, &Notes,
                                                   QFileInfo(Options.Data).absolutePath());
                        for (const QString& Note : Notes)
                            Say(Item.Name + QStringLiteral(": ") + Note);
                        if (Options.Strict && !Notes.isEmpty())
                            Item.Refusal = QStringLiteral("--strict: a value out of its range");
                        else
                            Item.Refusal = Run.OverBudget(*Item.Loaded);
                    }
                } catch (const ERowError& Error) {
                    Item.Refusal = QString::fromUtf8(Error.what());
                }
                if (!Ours)
                    continue;
                // A refused row still goes to the runner, so that its message comes out in row
                // order and it counts as done. Its name may belong to an earlier row's picture or
                // to an input, so it is dropped.
                if (Item.Refusal)
                    Item.Output = QStringLiteral("-");
                Items.push_back(std::move(Item));
            }
            // Counts on from the earlier slices: after 512 rows the next line printed says 513.
            size_t Known = Done;
            const auto Progressed = [&Known, &Shown, &Options, InShard] {
                Shown.Step();
                if (!Options.Progress)
                    return;
                std::printf("progress %zu %lld\n", ++Known, static_cast<long long>(InShard));
                // Without the flush, a program reading through a pipe would get the lines late, in
                // blocks.
                std::fflush(stdout);
            };
            // Fail takes the failures and sets the exit code; Report takes the warnings and does
            // not. Items may be empty, as when the row count is a multiple of the slice.
            Done += Runner.Run(Items, Jobs, Fail, TInterruption::Stopping(),
                               Options.Progress || Shown.Shown() ? std::function<void()>(Progressed)
                                                                 : nullptr,
                               Report);
        }
        Commits.Settle(); // the last slice is in place before the run ends
        Shown.Finish();
        // Takes precedence over failed rows. Done includes rows that failed, so with 1000 rows and
        // 640 done the message says 360.
        if (TInterruption::Stopping()) {
            Report(QStringLiteral("interrupted: %1 of %2 rows were not rendered")
                       .arg(InShard - int64_t(Done))
                       .arg(InShard));
            return Interrupted;
        }
    } catch (const EDataError& Error) {
        // A table error is not about the design, so unlike the last handler this one does not put
        // the design file's name in front.
        Fail(QString::fromUtf8(Error.what()));
    } catch (const std::bad_alloc&) {
        Fail(QStringLiteral("%1: out of memory after row %2 of the table (the names of its rows "
                            "take %3)")
                 .arg(Options.Data)
                 .arg(LastRow)
                 .arg(QString::fromStdString(MegabytesText(Claims.Bytes()))));
    } catch (const std::exception& Error) {
        Fail(NamedOnce(Run.DesignFile, QString::fromUtf8(Error.what())));
    }
    return Result;
}
