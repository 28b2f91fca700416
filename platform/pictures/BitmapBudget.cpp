/*
 * Counts bitmap bytes across threads under one lock and makes a job wait when its request would
 * pass the limit. Held and peak figures are per thread, so they are read without the lock.
 */
#include "platform/pictures/BitmapBudget.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex Lock;
std::condition_variable Freed;
int64_t Limit = 0;
int64_t Used = 0;
// Jobs drawing, not waiting for room.
int Running = 0;
int Waiters = 0;
thread_local bool InJob = false;
thread_local int64_t JobHeld = 0;
thread_local int64_t JobPeak = 0;

} // namespace

void TBitmapBudget::SetLimit(int64_t Bytes) {
    const std::lock_guard<std::mutex> Guard(Lock);
    Limit = Bytes;
    Freed.notify_all();
}

void TBitmapBudget::Reserve(int64_t Bytes) {
    std::unique_lock<std::mutex> Guard(Lock);
    // With a limit of 100 and 80 used, a request for 30 waits if another job is running; the last
    // running job goes ahead over the limit.
    if (InJob && Limit > 0 && Used + Bytes > Limit && Running > 1) {
        --Running;
        ++Waiters;
        Freed.notify_all(); // a job that waits may be the last that drew
        // The predicate is tested under the lock, so when Running is 0 one waiter leaves and
        // raises it to 1, which keeps the others waiting.
        Freed.wait(Guard, [Bytes] { return Limit == 0 || Used + Bytes <= Limit || Running == 0; });
        --Waiters;
        ++Running;
    }
    Used += Bytes;
    JobHeld += Bytes;
    JobPeak = std::max(JobPeak, JobHeld);
}

void TBitmapBudget::Release(int64_t Bytes) {
    {
        const std::lock_guard<std::mutex> Guard(Lock);
        Used -= Bytes;
    }
    JobHeld -= Bytes;
    Freed.notify_all();
}

int64_t TBitmapBudget::Held() {
    return JobHeld;
}

int64_t TBitmapBudget::Peak() {
    return JobPeak;
}

int TBitmapBudget::Waiting() {
    const std::lock_guard<std::mutex> Guard(Lock);
    return Waiters;
}

TBitmapBudget::TJob::TJob() {
    const std::lock_guard<std::mutex> Guard(Lock);
    ++Running;
    InJob = true;
    JobHeld = JobPeak = 0;
}

TBitmapBudget::TJob::~TJob() {
    {
        const std::lock_guard<std::mutex> Guard(Lock);
        --Running;
        InJob = false;
    }
    Freed.notify_all();
}
