/*
 * Runs one piece of work at a time on a thread and hands its outcome to the thread that settles
 * it. The thread's own code writes only FError, which is read after the join, so no lock guards
 * it.
 */
#include "cli/SliceCommits.h"

TSliceCommits::~TSliceCommits() {
    try {
        Settle();
    } catch (...) {
        // Unwinding already: the run reports the error that ends it.
    }
}

void TSliceCommits::Start(std::function<void()> Work, std::function<void()> Then) {
    Settle();
    FThen = std::move(Then);
    FWorking = std::thread([this, Work = std::move(Work)] {
        try {
            Work();
        } catch (...) {
            FError = std::current_exception();
        }
    });
}

void TSliceCommits::Settle() {
    if (!FWorking.joinable())
        return;
    FWorking.join();
    // The members are emptied before anything can throw, so an error is raised once and the next
    // Start begins clean.
    const std::function<void()> Then = std::move(FThen);
    FThen = nullptr;
    auto Held = std::move(FHeld);
    FHeld.clear();
    if (const std::exception_ptr Error = std::exchange(FError, nullptr))
        std::rethrow_exception(Error);
    if (Then)
        Then();
    for (const auto& [To, Message] : Held)
        To(Message);
}

void TSliceCommits::Say(const std::function<void(const QString&)>& To, const QString& Message) {
    if (FWorking.joinable())
        FHeld.emplace_back(To, Message);
    else
        To(Message);
}
