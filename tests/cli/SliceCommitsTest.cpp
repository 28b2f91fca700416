// A data run puts a slice's pictures in place while the next is drawn: what
// that finds must still be said in its place, before what came after it.
#include "cli/SliceCommits.h"
#include "cli/BatchRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>

namespace {

// What was said, in order; safe to add to from the work's thread.
struct TSaid {
    std::mutex Lock;
    QStringList Lines;
    void Add(const QString& Line) {
        const std::lock_guard<std::mutex> Guard(Lock);
        Lines << Line;
    }
    std::function<void(const QString&)> To() {
        return [this](const QString& Line) { Add(Line); };
    }
};

} // namespace

TEST(SliceCommits, WhatTheWorkFoundIsSaidBeforeWhatWasSaidMeanwhile) {
    TSaid Said;
    {
        TSliceCommits Commits;
        std::promise<void> Release;
        Commits.Start([Done = Release.get_future().share()] { Done.wait(); },
                      [&] { Said.Add("found 1"); });
        Commits.Say(Said.To(), "meanwhile");
        EXPECT_TRUE(Said.Lines.isEmpty());
        Release.set_value();
        // The next work starts once the one before is settled and said.
        Commits.Start([&] { Said.Add("work 2"); }, [&] { Said.Add("found 2"); });
        Commits.Say(Said.To(), "held again");
        Commits.Settle();
        Commits.Say(Said.To(), "at once");
        EXPECT_EQ(Said.Lines, QStringList({"found 1", "meanwhile", "work 2", "found 2",
                                           "held again", "at once"}));
        // The work left in flight is settled when the run ends, however it ends.
        Commits.Start([] {}, [&] { Said.Add("found 3"); });
    }
    EXPECT_EQ(Said.Lines.last(), "found 3");
}

TEST(SliceCommits, AWorkThatFailsIsRethrownAndWhatCameAfterIsNotSaid) {
    TSaid Said;
    TSliceCommits Commits;
    Commits.Start([] { throw std::runtime_error("out of memory"); }, [&] { Said.Add("found"); });
    Commits.Say(Said.To(), "meanwhile");
    EXPECT_THROW(Commits.Settle(), std::runtime_error);
    EXPECT_TRUE(Said.Lines.isEmpty());
    Commits.Say(Said.To(), "after");
    EXPECT_EQ(Said.Lines, QStringList({"after"}));
}

// The last picture of one slice cannot be put in place (a folder took its
// name after it was drawn): its failure is reported, named, before the next
// slice's outcomes, and no temporary is left.
TEST(SliceCommits, ASliceThatFailsToBePutInPlaceIsReportedBeforeTheNext) {
    QTemporaryDir Dir;
    const auto Items = [&](const char* Prefix, int Count) {
        std::vector<TBatchItem> Batch;
        for (int I = 1; I <= Count; ++I) {
            TBatchItem Item;
            Item.Name = QStringLiteral("%1 row %2").arg(Prefix).arg(I);
            Item.Output = Dir.filePath(QStringLiteral("%1%2.png").arg(Prefix).arg(I));
            Item.Row = I;
            Batch.push_back(Item);
        }
        return Batch;
    };
    std::vector<TBatchItem> First = Items("a", 4);
    std::vector<TBatchItem> Second = Items("b", 4);
    Second[1].Refusal = QStringLiteral("refused");
    Second[1].Output = QStringLiteral("-");

    TRenderOptions Options;
    Options.Size = QSize(96, 32);
    TSaid Said;
    TSliceCommits Commits;
    const TBatchRunner Runner(Options, nullptr, &Commits);
    const std::atomic<bool> Stop{false};
    int Known = 0;
    // Once the first slice's last outcome is known, every picture of it is staged.
    const auto Block = [&] {
        if (++Known == 4) {
            ASSERT_TRUE(QDir(Dir.path()).mkpath("a4.png/inside"));
        }
    };
    ASSERT_EQ(Runner.Run(First, 2, Said.To(), Stop, Block), 4u);
    Commits.Say(Said.To(), "a note of the next slice");
    ASSERT_EQ(Runner.Run(Second, 2, Said.To(), Stop), 4u);
    Commits.Settle();

    ASSERT_EQ(Said.Lines.size(), 3) << Said.Lines.join('\n').toStdString();
    EXPECT_TRUE(Said.Lines[0].startsWith("a row 4: Unable to write to "))
        << Said.Lines[0].toStdString();
    EXPECT_EQ(Said.Lines[1], "a note of the next slice");
    EXPECT_EQ(Said.Lines[2], "b row 2: refused");
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a1.png", "a2.png", "a3.png", "b1.png", "b3.png", "b4.png"}));
}
