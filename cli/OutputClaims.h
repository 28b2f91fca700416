// Which file each output of a run may write. A run never writes over one of
// its own inputs (a design, a texture picture a design draws, a table),
// however the output names it: inputs are compared by device and inode after
// following links, not by name. And two claimants of a run (designs of a
// batch, rows of a table) never write one file: outputs are compared by where
// the write lands, links followed. A claim costs a few bytes whatever its
// name's length, so that a table of millions of rows is claimed in memory.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

class TOutputClaims {
public:
    // What a claimant is called in messages, from its number.
    using TNamer = std::function<QString(int64_t Claimant)>;

    // Notes File as one the run reads; a name that holds no file is ignored.
    void AddInput(const QString& File);
    // Claims Output for Claimant (a number of the caller's, 0 or more): the
    // reason when it may not be written, else nothing. Distinct: the caller
    // knows no other claimant names Output (and no link leads there), so
    // only inputs are checked and nothing is kept.
    std::optional<QString> Claim(const QString& Output, int64_t Claimant, const TNamer& Name,
                                 bool Distinct = false);

    // The memory the claims take.
    int64_t Bytes() const { return int64_t(FSlots.capacity() * sizeof(FSlots[0])); }

private:
    using TFileId = std::pair<dev_t, ino_t>;
    static std::optional<TFileId> IdOf(const QString& File);

    std::map<TFileId, QString> FInputs;
    // Open addressing on a 64-bit hash of where each output lands (never 0),
    // with the claimant beside it; a hash shared by two names (one chance in
    // about 10^6 for ten million rows) refuses the later one.
    std::vector<std::pair<uint64_t, int64_t>> FSlots;
    size_t FUsed = 0;
};
