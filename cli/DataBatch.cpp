#include "cli/DataBatch.h"

#include "cli/BatchRunner.h"
#include "cli/DataTable.h"
#include "cli/DesignInput.h"
#include "cli/DesignRenderer.h"
#include "cli/Interruption.h"
#include "cli/OutputClaims.h"
#include "cli/RowDesign.h"
#include "cli/TerminalProgress.h"
#include "document/DesignLabel.h"
#include "platform/text/QtFont.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <map>

namespace {

constexpr int RowFailure = 1;
constexpr int StrictFailure = 2;
constexpr int Interrupted = 130;

struct TDataRun {
    const TRenderOptions& Options;
    QString DesignFile; // empty: the start-up design
    TDesign Design;
    TDataFormat Format = dfCsv;
    int Width = 1; // the digits of "{row}"

    bool InShard(int64_t Row) const {
        if (Options.FirstRows > 0 && Row > Options.FirstRows)
            return false;
        return (Row - 1) % Options.ShardCount == Options.ShardIndex - 1;
    }

    QString RowName(int64_t Row) const {
        return QStringLiteral("%1 row %2").arg(Options.Data).arg(Row);
    }

    // The output of a row, or ERowError.
    QString OutputFor(const TDataRow& Row, const std::function<void(const QString&)>& Note) const {
        if (Row.Problem)
            throw ERowError(Row.Problem->toStdString());
        const QString Pattern =
            Options.NamePattern.isEmpty() ? QStringLiteral("{design}-{row}") : Options.NamePattern;
        const QString Base =
            QFileInfo(DesignFile.isEmpty() ? QStringLiteral("tessavane") : DesignFile)
                .completeBaseName();
        const QString Name =
            FillPlaceholders(Pattern, [&](const QString& Key) -> std::optional<QString> {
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
        if (Safe.trimmed().isEmpty())
            throw ERowError("the picture's name is empty");
        const QString Extension = ToQString(ImageExtension(Options.Format.value_or(ifPng)));
        if (!Safe.endsWith(Extension, Qt::CaseInsensitive))
            Safe += Extension;
        if (Changed)
            Note(QStringLiteral("%1: the name \"%2\" was made safe as \"%3\"")
                     .arg(RowName(Row.Number), Name, Safe));
        return QDir(Options.OutputDir).filePath(Safe);
    }
};

} // namespace

int RunDataBatch(const TRenderOptions& Options, const std::function<void(const QString&)>& Report) {
    TDataRun Run{Options, Options.Designs.value(0), {}, dfCsv, 1};
    int Result = 0;
    const auto Fail = [&](const QString& Message) {
        Report(Message);
        Result = RowFailure;
    };

    TOutputClaims Claims;
    QStringList Warnings;
    try {
        if (!Run.DesignFile.isEmpty()) {
            if (!IsStandardInput(Run.DesignFile))
                Claims.AddInput(Run.DesignFile);
            Run.Design = ReadDesignInput(Run.DesignFile, Warnings);
            if (Run.Design.Texture && !Run.Design.Image.empty())
                Claims.AddInput(ToQString(
                    ResolveTexturePath(Run.Design.Image, Run.DesignFile.toStdU16String())));
        }
        Claims.AddInput(Options.Data);
        Run.Format = *TDataTable::FormatOf(Options.Data, Options.DataFormat);

        // Pass 1: how many rows, for the width of {row}.
        int64_t Rows = 0;
        {
            TDataTable Table(Options.Data, Run.Format);
            TDataRow Row;
            while (Table.Next(Row))
                ++Rows;
            for (const QString& Note :
                 CheckColumns(Table.Columns(), ToQString(Run.Design.Text) + Options.NamePattern))
                Warnings << Options.Data + QStringLiteral(": ") + Note;
        }
        if (const std::optional<QString> Font =
                FontWarning(TDesignRenderer(Options).WithOverrides(Run.Design)))
            Warnings << *Font;
        for (const QString& Warning : Warnings)
            Report(Warning);
        if (Options.Strict && !Warnings.isEmpty()) {
            Report(StrictStop(Warnings.size()));
            return StrictFailure;
        }
        Run.Width = int(QString::number(std::max<int64_t>(Rows, 1)).size());

        // Pass 2: every output is named and claimed before anything is written.
        std::map<int64_t, QString> Refused;
        {
            TDataTable Table(Options.Data, Run.Format);
            TDataRow Row;
            while (Table.Next(Row)) {
                if (!Run.InShard(Row.Number))
                    continue;
                try {
                    const QString Output = Run.OutputFor(Row, Report);
                    if (auto Refusal = Claims.Claim(Output, Run.RowName(Row.Number)))
                        Refused.emplace(Row.Number, *Refusal);
                } catch (const ERowError& Error) {
                    Refused.emplace(Row.Number, QString::fromUtf8(Error.what()));
                }
            }
        }

        // Pass 3: the rows in slices, each slice on every core.
        int64_t InShard = 0;
        for (int64_t Number = 1; Number <= Rows; ++Number)
            InShard += Run.InShard(Number);
        TInterruption::Install(size_t(InShard));
        const TBatchRunner Runner(Options);
        const int Jobs = Options.Jobs > 0 ? Options.Jobs : TBatchRunner::AvailableCores();
        const size_t Slice = size_t(64) * size_t(Jobs);
        size_t Done = 0;
        TTerminalProgress Shown(InShard, !Options.Quiet);
        TDataTable Table(Options.Data, Run.Format);
        TDataRow Row;
        bool More = true;
        while (More && !TInterruption::Stopping()) {
            std::vector<TBatchItem> Items;
            while (Items.size() < Slice && (More = Table.Next(Row))) {
                if (!Run.InShard(Row.Number))
                    continue;
                TBatchItem Item;
                Item.Design = Run.DesignFile;
                Item.Name = Run.RowName(Row.Number);
                if (const auto Refusal = Refused.find(Row.Number); Refusal != Refused.end()) {
                    Item.Refusal = Refusal->second;
                    Item.Output = QStringLiteral("-");
                } else {
                    Item.Output = Run.OutputFor(Row, [](const QString&) {});
                    try {
                        QStringList Notes;
                        Item.Loaded = DesignForRow(Run.Design, Row, &Notes);
                        for (const QString& Note : Notes)
                            Report(Item.Name + QStringLiteral(": ") + Note);
                        if (Options.Strict && !Notes.isEmpty())
                            Item.Refusal = QStringLiteral("--strict: a value out of its range");
                    } catch (const ERowError& Error) {
                        Item.Refusal = QString::fromUtf8(Error.what());
                    }
                }
                Items.push_back(std::move(Item));
            }
            size_t Known = Done;
            const auto Progressed = [&Known, &Shown, &Options, InShard] {
                Shown.Step();
                if (!Options.Progress)
                    return;
                std::printf("progress %zu %lld\n", ++Known, static_cast<long long>(InShard));
                std::fflush(stdout);
            };
            Done += Runner.Run(Items, Jobs, Fail, TInterruption::Stopping(),
                               Options.Progress || Shown.Shown() ? std::function<void()>(Progressed)
                                                                 : nullptr);
        }
        Shown.Finish();
        if (TInterruption::Stopping()) {
            Report(QStringLiteral("interrupted: %1 of %2 rows were not rendered")
                       .arg(InShard - int64_t(Done))
                       .arg(InShard));
            return Interrupted;
        }
    } catch (const EDataError& Error) {
        Fail(QString::fromUtf8(Error.what()));
    } catch (const std::exception& Error) {
        Fail((Run.DesignFile.isEmpty() ? QString() : Run.DesignFile + QStringLiteral(": ")) +
             QString::fromUtf8(Error.what()));
    }
    return Result;
}
