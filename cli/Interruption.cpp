#include "cli/Interruption.h"

#include "platform/files/StagedWrites.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int Interrupted = 130;

std::atomic<bool> Stopping{false};
std::atomic<bool> Ending{false};
std::atomic<int> Writers{0};
std::atomic<size_t> FinishedCount{0};
size_t Total = 0;

// Appends Value in decimal; async-signal-safe.
char* PutNumber(char* At, size_t Value) {
    char Digits[24];
    int Count = 0;
    do {
        Digits[Count++] = char('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    while (Count > 0)
        *At++ = Digits[--Count];
    return At;
}

char* PutText(char* At, const char* Text) {
    const size_t Length = std::strlen(Text);
    std::memcpy(At, Text, Length);
    return At + Length;
}

// Says how many designs were not rendered and ends the process; only
// async-signal-safe calls, as it may run in the handler.
[[noreturn]] void ExitNow() {
    char Message[160];
    char* At = PutText(Message, "tessavane-render: interrupted: ");
    const size_t Done = FinishedCount.load();
    At = PutNumber(At, Total > Done ? Total - Done : 0);
    At = PutText(At, " of ");
    At = PutNumber(At, Total);
    At = PutText(At, Total == 1 ? " design was not rendered\n" : " designs were not rendered\n");
    (void)!::write(STDERR_FILENO, Message, size_t(At - Message));
    RemoveStagedFiles(); // no hidden temporaries left behind
    ::_exit(Interrupted);
}

void OnSignal(int) {
    const bool Again = Stopping.exchange(true);
    if (!Again && Total > 1)
        return; // the batch stops between designs
    Ending = true;
    if (Writers.load() == 0)
        ExitNow();
    // Otherwise the last write in progress ends the process when it is done.
}

} // namespace

void TInterruption::Install(size_t Designs) {
    Total = Designs;
    struct sigaction Action {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(Signal, &Action, nullptr);
}

const std::atomic<bool>& TInterruption::Stopping() {
    return ::Stopping;
}

void TInterruption::Finished() {
    ++FinishedCount;
}

TInterruption::TWriting::TWriting() {
    ++Writers;
    FAllowed = !Ending.load();
}

TInterruption::TWriting::~TWriting() {
    if (--Writers == 0 && Ending.load())
        ExitNow();
}
