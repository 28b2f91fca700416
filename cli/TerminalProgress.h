// The progress of a batch or data run on a terminal: one line on standard
// error (done/total, rate, time left) rewritten in place, and a summary at the
// end. Nothing on a pipe or a file, where scripts read standard error, nor
// with --quiet.
#pragma once

#include <QElapsedTimer>

#include <cstdint>

class TTerminalProgress {
public:
    // Shows nothing unless Wanted, standard error is a terminal and there is
    // more than one picture.
    TTerminalProgress(int64_t Total, bool Wanted);
    ~TTerminalProgress();
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    // Whether the line is shown at all.
    bool Shown() const { return FShown; }
    // One more picture done (rendered or failed).
    void Step();
    // The summary line, once all is done or the run stops.
    void Finish();
    // Clears the line before a message takes its place; it is drawn again at
    // the next step.
    static void BeforeMessage();

private:
    void Draw();

    bool FShown;
    int64_t FTotal;
    int64_t FDone = 0;
    qint64 FDrawn = -1000; // ms
    QElapsedTimer FClock;
};
