/*
 * Keeps one status line up to date on standard error by returning to its start and writing over
 * it. Step counts and redraws at intervals, and Finish replaces the line with a summary. LineShown
 * is shared by the whole process, because the static BeforeMessage has to clear the line without
 * having the object.
 */
#include "cli/TerminalProgress.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The line shown, if any: a message clears it first.
bool LineShown = false;

QString Duration(double Seconds) {
    // Rounds to the nearest second before splitting: 59.6 gives "1:00" and 3725.4 gives "1:02:05".
    const qint64 Whole = qint64(Seconds + 0.5);
    return Whole >= 3600
               ? QStringLiteral("%1:%2:%3")
                     .arg(Whole / 3600)
                     .arg(Whole / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(Whole % 60, 2, 10, QLatin1Char('0'))
               : QStringLiteral("%1:%2").arg(Whole / 60).arg(Whole % 60, 2, 10, QLatin1Char('0'));
}

void Put(const QString& Text) {
    std::fputs(Text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

TTerminalProgress::TTerminalProgress(int64_t Total, bool Wanted)
    : FShown(Wanted && Total > 1 && ::isatty(STDERR_FILENO) == 1), FTotal(Total) {
    FClock.start();
}

TTerminalProgress::~TTerminalProgress() {
    // Clears a line left behind when the run ends without Finish, which resets both flags.
    if (FShown && LineShown)
        BeforeMessage();
}

void TTerminalProgress::Step() {
    ++FDone;
    // A few times a second is enough to watch, and costs a fast run nothing.
    if (FShown && (FClock.elapsed() - FDrawn >= 100 || FDone == FTotal))
        Draw();
}

void TTerminalProgress::Draw() {
    FDrawn = FClock.elapsed();
    // The floor keeps the rate finite when the first step falls within the clock's first
    // millisecond.
    const double Seconds = std::max<double>(double(FDrawn) / 1000.0, 0.001);
    const double Rate = double(FDone) / Seconds;
    const int Width = int(QString::number(FTotal).size());
    QString Line = QStringLiteral("\r%1/%2  %3%  %4/s")
                       .arg(FDone, Width)
                       .arg(FTotal)
                       .arg(100.0 * double(FDone) / double(FTotal), 5, 'f', 1)
                       .arg(Rate, 0, 'f', Rate < 10 ? 1 : 0);
    // With 30 of 120 done in 10 seconds the rate is 3 a second, and the 90 to go show as "0:30
    // left".
    if (FDone > 0 && FDone < FTotal)
        Line += QStringLiteral("  %1 left").arg(Duration(double(FTotal - FDone) / Rate));
    // Erases what a longer line before it left to the right of this one.
    Put(Line + QStringLiteral("\x1b[K"));
    LineShown = true;
}

void TTerminalProgress::Finish() {
    if (!FShown)
        return;
    const double Seconds = double(FClock.elapsed()) / 1000.0;
    Put(QStringLiteral("\r\x1b[K%1 of %2 pictures in %3 (%4/s)\n")
            .arg(FDone)
            .arg(FTotal)
            .arg(Seconds < 60 ? QStringLiteral("%1 s").arg(Seconds, 0, 'f', 1) : Duration(Seconds))
            .arg(double(FDone) / std::max(Seconds, 0.001), 0, 'f', 0));
    LineShown = false;
    // A second Finish now does nothing, and later steps count without drawing.
    FShown = false;
}

void TTerminalProgress::BeforeMessage() {
    if (!LineShown)
        return;
    Put(QStringLiteral("\r\x1b[K"));
    LineShown = false;
}
