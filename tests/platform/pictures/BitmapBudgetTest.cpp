// The bitmap memory a batch's jobs share: a job waits for room while another
// draws, and goes on alone rather than wait for jobs that wait themselves.
#include "platform/pictures/BitmapBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct TLimit {
    explicit TLimit(int64_t Bytes) { TBitmapBudget::SetLimit(Bytes); }
    ~TLimit() { TBitmapBudget::SetLimit(0); }
};

void AwaitWaiting(int Jobs) {
    while (TBitmapBudget::Waiting() != Jobs)
        std::this_thread::yield();
}

} // namespace

TEST(BitmapBudget, AJobWaitsForRoomWhileAnotherDraws) {
    const TLimit Limit(100);
    const TBitmapBudget::TJob Job;
    TBitmapBudget::Reserve(80);
    EXPECT_EQ(TBitmapBudget::Held(), 80);
    std::atomic<bool> Reserved{false};
    std::thread Other([&] {
        const TBitmapBudget::TJob Second;
        TBitmapBudget::Reserve(50);
        Reserved = true;
        TBitmapBudget::Release(50);
    });
    AwaitWaiting(1);
    EXPECT_FALSE(Reserved);
    TBitmapBudget::Release(80);
    Other.join();
    EXPECT_TRUE(Reserved);
    EXPECT_EQ(TBitmapBudget::Held(), 0);
    EXPECT_EQ(TBitmapBudget::Peak(), 80);
}

TEST(BitmapBudget, JobsThatWouldWaitForEachOtherGoOn) {
    const TLimit Limit(100);
    // Alone, a job passes the budget: nothing else would give room back.
    {
        const TBitmapBudget::TJob Job;
        TBitmapBudget::Reserve(150);
        TBitmapBudget::Release(150);
    }
    // Two jobs holding 50 each and both asking 60 more: the second to ask goes on.
    std::atomic<int> Asked{0};
    const auto Draw = [&] {
        const TBitmapBudget::TJob Job;
        TBitmapBudget::Reserve(50);
        ++Asked;
        while (Asked != 2)
            std::this_thread::yield();
        TBitmapBudget::Reserve(60);
        TBitmapBudget::Release(110);
    };
    std::thread First(Draw), Second(Draw);
    First.join();
    Second.join();
    EXPECT_EQ(TBitmapBudget::Waiting(), 0);
    // Outside a job (a single render, the window) nothing waits.
    TBitmapBudget::Reserve(500);
    TBitmapBudget::Release(500);
}
