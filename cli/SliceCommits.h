// TSliceCommits: a data run puts one slice's pictures in place (a sync of the
// disk and the renames, which wait on the disk, not the processor) on a
// thread of its own while the next slice is drawn. One is in flight at most,
// so the run holds the temporaries and memory of two slices at most. What the
// work found is said on the run's thread once it is done, and the messages
// said meanwhile wait behind it: the run's messages keep the order they have
// when each slice is put in place before the next is read.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

class TSliceCommits {
public:
    TSliceCommits() = default;
    // Waits for the work in flight and says what it found.
    ~TSliceCommits();
    TSliceCommits(const TSliceCommits&) = delete;
    TSliceCommits& operator=(const TSliceCommits&) = delete;

    // Settles the work before, then runs Work on a thread of its own; Then
    // runs on this thread when that work is settled.
    void Start(std::function<void()> Work, std::function<void()> Then);
    // Waits for the work in flight, runs its Then and says the messages held
    // behind it. When Work threw, rethrows that, and the held messages (of
    // what came after it) are not said.
    void Settle();
    // Says Message with To at once, or after the work in flight settles.
    void Say(const std::function<void(const QString&)>& To, const QString& Message);

private:
    std::thread FWorking;
    std::exception_ptr FError;
    std::function<void()> FThen;
    std::vector<std::pair<std::function<void(const QString&)>, QString>> FHeld;
};
