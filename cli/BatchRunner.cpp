#include "cli/BatchRunner.h"

#include "cli/DesignRenderer.h"
#include "cli/Interruption.h"
#include "document/Design.h"
#include "engine/Random.h"
#include "platform/Exceptions.h"
#include "platform/SaveFile.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>

namespace {

void Write(const QString& Output, const std::string& Bytes) {
    if (Output == QLatin1String("-")) {
        if (std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size() ||
            std::fflush(stdout) != 0)
            throw EWriteError("cannot write to standard output");
        return;
    }
    WriteFileAtomically(Output.toStdU16String(), Bytes);
}

} // namespace

int TBatchRunner::AvailableCores() {
    cpu_set_t Set;
    CPU_ZERO(&Set);
    if (sched_getaffinity(0, sizeof Set, &Set) == 0)
        return std::max(1, CPU_COUNT(&Set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<QString> TBatchRunner::RenderOne(const TBatchItem& Item) const {
    const QString& Called = Item.Name.isEmpty() ? Item.Design : Item.Name;
    const QString Prefix = Called.isEmpty() ? QString() : Called + QStringLiteral(": ");
    if (Item.Refusal) {
        TInterruption::Finished();
        return Prefix + *Item.Refusal;
    }
    std::string Bytes;
    try {
        // Each design's noise and spray start afresh, as when rendered alone.
        SetRandSeed(0);
        const TDesignRenderer Renderer(FOptions);
        const TDesign Design = Renderer.WithOverrides(
            Item.Loaded             ? *Item.Loaded
            : Item.Design.isEmpty() ? TDesign{}
                                    : TDesign::Load(Item.Design.toStdU16String()));
        Bytes = Renderer.Render(Design, Item.Design, FOptions.FormatFor(Item.Output));
    } catch (const std::exception& Error) {
        TInterruption::Finished();
        return Prefix + QString::fromUtf8(Error.what());
    }
    // A signal that ends the process waits for this write, and is counted with it.
    const TInterruption::TWriting Writing;
    if (!Writing.Allowed())
        return std::nullopt;
    std::optional<QString> Failure;
    try {
        Write(Item.Output, Bytes);
    } catch (const std::exception& Error) {
        Failure = Prefix + QString::fromUtf8(Error.what());
    }
    TInterruption::Finished();
    return Failure;
}

size_t TBatchRunner::Run(const std::vector<TBatchItem>& Items, int Jobs,
                         const std::function<void(const QString&)>& Report,
                         const std::atomic<bool>& Stop) const {
    const size_t Threads = std::min(Items.size(), size_t(std::max(1, Jobs)));
    if (Threads <= 1) {
        size_t Done = 0;
        for (const TBatchItem& Item : Items) {
            if (Stop)
                break;
            if (const auto Failure = RenderOne(Item))
                Report(*Failure);
            ++Done;
        }
        return Done;
    }

    // Workers take the next item; the calling thread reports outcomes as
    // soon as every earlier one is known.
    struct TOutcome {
        bool Known = false;
        bool Skipped = false;
        std::optional<QString> Failure;
    };
    std::vector<TOutcome> Outcomes(Items.size());
    std::mutex Lock;
    std::condition_variable Ready;
    std::atomic<size_t> Next{0};
    const auto Work = [&] {
        for (size_t I = Next++; I < Items.size(); I = Next++) {
            TOutcome Outcome;
            if (Stop)
                Outcome.Skipped = true;
            else
                Outcome.Failure = RenderOne(Items[I]);
            Outcome.Known = true;
            {
                const std::lock_guard<std::mutex> Guard(Lock);
                Outcomes[I] = std::move(Outcome);
            }
            Ready.notify_all();
        }
    };
    std::vector<std::jthread> Workers;
    Workers.reserve(Threads);
    for (size_t T = 0; T < Threads; ++T)
        Workers.emplace_back(Work);

    size_t Done = 0;
    for (size_t I = 0; I < Items.size(); ++I) {
        std::unique_lock<std::mutex> Guard(Lock);
        Ready.wait(Guard, [&] { return Outcomes[I].Known; });
        const TOutcome Outcome = std::move(Outcomes[I]);
        Guard.unlock();
        if (Outcome.Skipped)
            continue;
        ++Done;
        if (Outcome.Failure)
            Report(*Outcome.Failure);
    }
    return Done;
}
