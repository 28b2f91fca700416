// TBatchRunner: renders a batch of designs on several threads. Each design is
// rendered with its own label, panel and random sequence (starting afresh),
// so its bytes do not depend on the number of threads or the order of the
// batch. Outcomes are reported in the order of the input.
#pragma once

#include "cli/RenderOptions.h"
#include "document/Design.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

struct TBatchItem {
    QString Design; // empty: the window's start-up design
    QString Output; // a file, or "-" for standard output
    // What messages call the item; the design's file when empty.
    QString Name;
    // Set when the item fails before rendering (its output is another's).
    std::optional<QString> Refusal;
    // The design as read before the run, when it could be read; else it is
    // read (and its error reported) when the item is rendered.
    std::optional<TDesign> Loaded;
};

class TStagedWrites;

class TBatchRunner {
public:
    explicit TBatchRunner(const TRenderOptions& Options) : FOptions(Options) {}

    // Renders every item with at most Jobs threads (1: on the calling thread)
    // and calls Report with each failure's message, in input order, and
    // Progressed (when given) as each item's outcome is known, in input order. The
    // pictures of a batch are written to temporaries and made durable
    // together (TStagedWrites), up to 512 at a time and at the end; a picture
    // that cannot be put in place is reported then. Stops
    // taking new items once Stop is set; returns the number of items rendered
    // or failed.
    size_t Run(const std::vector<TBatchItem>& Items, int Jobs,
               const std::function<void(const QString& Failure)>& Report,
               const std::atomic<bool>& Stop, const std::function<void()>& Progressed = {}) const;

    // The threads a batch uses by default: the cores this process may run on.
    static int AvailableCores();

private:
    // Renders one item, its picture staged when Staging is given; the
    // failure's message, or nothing.
    std::optional<QString> RenderOne(const TBatchItem& Item, TStagedWrites* Staging) const;

    const TRenderOptions& FOptions;
};
