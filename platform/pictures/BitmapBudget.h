// TBitmapBudget: one budget of bitmap memory for all the designs a batch
// draws at once. Each design's pictures are held to their own limit
// (PixelBudget.h); this keeps several of them together within one, so that
// sixteen jobs of the largest pictures do not ask for sixteen times the
// memory. A large bitmap of a design that would pass the budget waits until
// other designs give theirs back, unless no other design is drawing: then it
// goes on alone, so the batch never waits for itself.
#pragma once

#include <cstddef>
#include <cstdint>

// Bitmap memory the designs of a batch share.
constexpr int64_t MaxSharedBitmapBytes = int64_t(1) << 30;

class TBitmapBudget {
public:
    // Shares Bytes among the jobs from now on; 0 (at start) shares nothing.
    static void SetLimit(int64_t Bytes);
    // Takes Bytes for a bitmap, waiting for room when the calling thread is
    // a job's; given back with Release, from any thread.
    static void Reserve(int64_t Bytes);
    static void Release(int64_t Bytes);
    // The bytes the calling thread's job holds now, and the most it held.
    static int64_t Held();
    static int64_t Peak();
    // The jobs waiting for room now.
    static int Waiting();

    // Held by a thread while it draws one design of a batch.
    class TJob {
    public:
        TJob();
        ~TJob();
        TJob(const TJob&) = delete;
        TJob& operator=(const TJob&) = delete;
    };
};
