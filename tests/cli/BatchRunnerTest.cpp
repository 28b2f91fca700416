// The batch runner's workers draw in its frame: a report that throws must
// leave it only once they are done, with nothing half-written behind.
#include "cli/BatchRunner.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(BatchRunner, AReportThatThrowsLeavesOnlyOnceTheWorkersAreDone) {
    QTemporaryDir Dir;
    std::vector<TBatchItem> Items;
    for (int I = 1; I <= 64; ++I) {
        TBatchItem Item;
        Item.Name = QStringLiteral("row %1").arg(I);
        Item.Output = Dir.filePath(QStringLiteral("%1.png").arg(I));
        Item.Row = I;
        Items.push_back(Item);
    }
    Items[0].Refusal = QStringLiteral("refused");
    Items[0].Output = QStringLiteral("-");

    TRenderOptions Options;
    Options.Size = QSize(96, 32);
    const TBatchRunner Runner(Options);
    const std::atomic<bool> Stop{false};
    const auto Throw = [](const QString& Line) { throw std::runtime_error(Line.toStdString()); };
    EXPECT_THROW(Runner.Run(Items, 2, Throw, Stop), std::runtime_error);
    // The rows drawn before the throw were never put in place, and their
    // temporaries are gone: the folder is as it was.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
