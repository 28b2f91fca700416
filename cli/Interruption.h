// How the renderer stops on a signal. The first SIGINT (Ctrl+C), SIGTERM or
// SIGHUP stops a batch between designs; a second one, or the first while a
// single design is rendered, ends the process at once. Either way nothing is
// left half-written: a file being written is finished first, and no file is
// started once the process is ending.
#pragma once

#include <atomic>
#include <cstddef>

class TInterruption {
public:
    // Handles the signals for a run of Designs designs.
    static void Install(size_t Designs);
    // Set once a signal asked the run to stop taking designs.
    static const std::atomic<bool>& Stopping();
    // One design's outcome is known: rendered, or failed.
    static void Finished();

    // Held while one output is written.
    class TWriting {
    public:
        TWriting();
        ~TWriting();
        TWriting(const TWriting&) = delete;
        TWriting& operator=(const TWriting&) = delete;
        // False when the process is ending: nothing may be written.
        bool Allowed() const { return FAllowed; }

    private:
        bool FAllowed;
    };
};
