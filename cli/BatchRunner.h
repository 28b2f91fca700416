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
    // The table's row the item draws; 0 for a design of its own.
    int64_t Row = 0;
};

// Text after Name, unless it begins with that name already (a design file's
// reader names the file it read), so that nothing is named twice.
QString NamedOnce(const QString& Name, const QString& Text);

class TStagedWrites;
class TRunManifest;
struct TManifestLine;
class TSliceCommits;

class TBatchRunner {
public:
    // With a manifest, each picture's line is appended once the picture is
    // in place, and under --update a picture whose inputs it holds unchanged
    // is not drawn again. With Commits, a batch's last pictures are put in
    // place there, while the caller reads and draws its next batch; the next
    // Run reports what that found before its own outcomes.
    explicit TBatchRunner(const TRenderOptions& Options, TRunManifest* Manifest = nullptr,
                          TSliceCommits* Commits = nullptr)
        : FOptions(Options), FManifest(Manifest), FCommits(Commits) {}

    // Renders every item with at most Jobs threads of Qt's global pool and
    // calls, on the calling thread, Report with each failure's message as soon
    // as every earlier outcome is known, and Progressed (when given) for each
    // outcome, in input order, a few at a time (at most 50 ms after it is
    // known), and Warn (when given) with what drawing an item said (a text
    // cut at its box). The pictures of a batch are written to temporaries and made
    // durable together (TStagedWrites), a group at a time (an eighth of the
    // batch, 16 to 512) and at the end; a picture that cannot be put in place
    // is reported then. With Commits, the batch is kept whole (up to 512) and
    // put in place there, after Run returns. Stops taking new items once Stop
    // is set; returns the number of items rendered or failed.
    size_t Run(const std::vector<TBatchItem>& Items, int Jobs,
               const std::function<void(const QString& Failure)>& Report,
               const std::atomic<bool>& Stop, const std::function<void()>& Progressed = {},
               const std::function<void(const QString& Warning)>& Warn = {}) const;

    // The threads a batch uses by default: the cores this process may run on.
    static int AvailableCores();

private:
    // Renders one item, its picture staged when Staging is given; the
    // failure's message, or nothing. Line gets what the manifest says of it.
    std::optional<QString> RenderOne(const TBatchItem& Item, TStagedWrites* Staging,
                                     TManifestLine& Line, QStringList& Warnings) const;
    // Draws the item, unless the manifest shows its picture is up to date.
    std::optional<std::string> Drawn(const TBatchItem& Item, TManifestLine& Line,
                                     QStringList& Warnings) const;

    const TRenderOptions& FOptions;
    TRunManifest* FManifest;
    TSliceCommits* FCommits;
};
