// Which file each output of a run may write. A run never writes over one of
// its own inputs (a design, a texture picture a design draws, a table),
// however the output names it: inputs are compared by device and inode after
// following links, not by name. And two claimants of a run (designs of a
// batch, rows of a table) never write one file: outputs are compared by where
// the write lands, links followed. A claim costs a few bytes whatever its
// name's length; past a number of claims the ones held are sorted into a run
// on disk, found again through a Bloom filter and a sparse index of each
// run, so that the memory of a table of any length stays bounded.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

class TOutputClaims {
public:
    // What a claimant is called in messages, from its number.
    using TNamer = std::function<QString(int64_t Claimant)>;

    // Kept claims are held in memory, then sorted onto disk.
    static constexpr size_t DefaultKept = size_t(1) << 19;
    explicit TOutputClaims(size_t Kept = DefaultKept);
    ~TOutputClaims();
    TOutputClaims(const TOutputClaims&) = delete;
    TOutputClaims& operator=(const TOutputClaims&) = delete;

    // Notes File as one the run reads; a name that holds no file is ignored.
    void AddInput(const QString& File);
    // Claims Output for Claimant (a number of the caller's, 0 or more): the
    // reason when it may not be written, else nothing. Distinct: the caller
    // knows no other claimant names Output (and no link leads there), so
    // only inputs are checked and nothing is kept.
    std::optional<QString> Claim(const QString& Output, int64_t Claimant, const TNamer& Name,
                                 bool Distinct = false);

    // The claims the run may make, when known: it sizes the filter that
    // finds those on disk.
    void Expect(int64_t Claims) { FExpected = Claims; }

    // The memory the claims take.
    int64_t Bytes() const;

private:
    using TFileId = std::pair<dev_t, ino_t>;
    static std::optional<TFileId> IdOf(const QString& File);

    // Output as an absolute, clean path; the working folder is asked once a
    // run, not for every row (a run never changes it).
    QString AbsolutePath(const QString& Output);

    std::map<TFileId, QString> FInputs;
    QString FWorkingFolder;
    // Open addressing on a 64-bit hash of where each output lands (never 0),
    // with the claimant beside it; a hash shared by two names (one chance in
    // about 10^6 for ten million rows) refuses the later one.
    using TSlot = std::pair<uint64_t, int64_t>;
    std::vector<TSlot> FSlots;
    size_t FUsed = 0;
    size_t FKept;
    int64_t FExpected = 0;

    // The claims sorted onto disk, run after run, each run sorted by hash
    // with the first hash of each of its blocks kept in memory.
    struct TRun {
        int64_t Offset = 0; // in slots
        int64_t Count = 0;
        std::vector<uint64_t> Firsts;
    };
    void Spill();
    // The claimant of Key on disk, or nothing.
    std::optional<int64_t> Spilled(uint64_t Key) const;
    bool MayHold(uint64_t Key) const;
    struct TCloser {
        void operator()(std::FILE* File) const { std::fclose(File); }
    };
    std::unique_ptr<std::FILE, TCloser> FDisk;
    std::vector<TRun> FRuns;
    std::vector<uint64_t> FFilter; // Bloom filter bits of every spilled hash
};
