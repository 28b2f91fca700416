#include "cli/OutputClaims.h"

#include "platform/files/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <span>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixed, so that every shard of a batch hashes a name alike.
constexpr size_t HashSeed = 0x7e55a7a1e;

uint64_t KeyOf(const QString& Target) {
    const uint64_t Key =
        qHashBits(Target.constData(), size_t(Target.size()) * sizeof(QChar), HashSeed);
    return Key == 0 ? 1 : Key;
}

// Slots a block of a run on disk holds: one read finds a hash in it.
constexpr int64_t BlockSlots = 1024;
// Bits of the filter a spilled claim has, and the bits it sets.
constexpr int64_t FilterBits = 16;
constexpr int FilterProbes = 11;
// The filter's most words (32 MB): a longer table only reads its runs more often.
constexpr size_t MaxFilterWords = size_t(1) << 22;

// The Probe-th bit of Key in a filter of Bits bits (double hashing).
uint64_t FilterBit(uint64_t Key, int Probe, uint64_t Bits) {
    const uint64_t Second = (Key >> 29 | Key << 35) * 0x9e3779b97f4a7c15ULL | 1;
    return (Key + uint64_t(Probe) * Second) % Bits;
}

// The slot holding Key, or the empty one where it goes.
size_t Probe(const std::vector<std::pair<uint64_t, int64_t>>& Slots, uint64_t Key) {
    const size_t Mask = Slots.size() - 1;
    size_t At = Key & Mask;
    while (Slots[At].first != 0 && Slots[At].first != Key)
        At = (At + 1) & Mask;
    return At;
}

} // namespace

TOutputClaims::TOutputClaims(size_t Kept) : FKept(std::max<size_t>(Kept, 1)) {}

TOutputClaims::~TOutputClaims() = default;

int64_t TOutputClaims::Bytes() const {
    int64_t Index = 0;
    for (const TRun& Run : FRuns)
        Index += int64_t(Run.Firsts.capacity() * sizeof(uint64_t));
    return int64_t(FSlots.capacity() * sizeof(TSlot) + FFilter.capacity() * sizeof(uint64_t)) +
           Index;
}

bool TOutputClaims::MayHold(uint64_t Key) const {
    const uint64_t Bits = uint64_t(FFilter.size()) * 64;
    for (int Probe = 0; Probe < FilterProbes; ++Probe) {
        const uint64_t Bit = FilterBit(Key, Probe, Bits);
        if ((FFilter[Bit / 64] >> (Bit % 64) & 1) == 0)
            return false;
    }
    return true;
}

void TOutputClaims::Spill() {
    if (!FDisk) {
        // An unnamed file in the temporary folder ($TMPDIR honoured).
        const int Handle = ::open(QFile::encodeName(QDir::tempPath()).constData(),
                                  O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        FDisk.reset(Handle >= 0 ? ::fdopen(Handle, "w+") : std::tmpfile());
        if (!FDisk && Handle >= 0)
            ::close(Handle);
        if (!FDisk)
            throw std::runtime_error("cannot make a temporary file for the pictures' names");
        const int64_t Claims = std::max<int64_t>(FExpected, int64_t(FKept) * 8);
        FFilter.assign(std::clamp<size_t>(size_t(Claims) * FilterBits / 64, 1, MaxFilterWords), 0);
    }
    // Sorted in place, the held claims first, so that spilling takes no
    // memory beyond the table's.
    const auto Held = std::remove_if(FSlots.begin(), FSlots.end(),
                                     [](const TSlot& Slot) { return Slot.first == 0; });
    std::sort(FSlots.begin(), Held);
    const std::span<const TSlot> Sorted(FSlots.data(), size_t(Held - FSlots.begin()));
    TRun Run;
    Run.Offset = FRuns.empty() ? 0 : FRuns.back().Offset + FRuns.back().Count;
    Run.Count = int64_t(Sorted.size());
    const uint64_t Bits = uint64_t(FFilter.size()) * 64;
    for (size_t At = 0; At < Sorted.size(); ++At) {
        if (At % BlockSlots == 0)
            Run.Firsts.push_back(Sorted[At].first);
        for (int Probe = 0; Probe < FilterProbes; ++Probe) {
            const uint64_t Bit = FilterBit(Sorted[At].first, Probe, Bits);
            FFilter[Bit / 64] |= uint64_t(1) << (Bit % 64);
        }
    }
    const size_t Bytes = Sorted.size() * sizeof(TSlot);
    if (::pwrite(fileno(FDisk.get()), Sorted.data(), Bytes, off_t(Run.Offset * sizeof(TSlot))) !=
        ssize_t(Bytes))
        throw std::runtime_error("cannot write the pictures' names to a temporary file");
    FRuns.push_back(std::move(Run));
    std::vector<TSlot>().swap(FSlots);
    FUsed = 0;
}

std::optional<int64_t> TOutputClaims::Spilled(uint64_t Key) const {
    if (FRuns.empty() || !MayHold(Key))
        return std::nullopt;
    std::vector<TSlot> Block(BlockSlots);
    for (const TRun& Run : FRuns) {
        const auto After = std::upper_bound(Run.Firsts.begin(), Run.Firsts.end(), Key);
        if (After == Run.Firsts.begin())
            continue;
        const int64_t First = int64_t(After - Run.Firsts.begin() - 1) * BlockSlots;
        const int64_t Count = std::min(BlockSlots, Run.Count - First);
        const size_t Bytes = size_t(Count) * sizeof(TSlot);
        if (::pread(fileno(FDisk.get()), Block.data(), Bytes,
                    off_t((Run.Offset + First) * int64_t(sizeof(TSlot)))) != ssize_t(Bytes))
            throw std::runtime_error("cannot read the pictures' names from a temporary file");
        const auto End = Block.begin() + Count;
        const auto Found = std::lower_bound(Block.begin(), End, TSlot{Key, INT64_MIN});
        if (Found != End && Found->first == Key)
            return Found->second;
    }
    return std::nullopt;
}

std::optional<TOutputClaims::TFileId> TOutputClaims::IdOf(const QString& File) {
    struct stat Status {};
    if (::stat(QFile::encodeName(File).constData(), &Status) != 0)
        return std::nullopt;
    return TFileId{Status.st_dev, Status.st_ino};
}

void TOutputClaims::AddInput(const QString& File) {
    if (const auto Id = IdOf(File))
        FInputs.emplace(*Id, File);
}

QString TOutputClaims::AbsolutePath(const QString& Output) {
    if (QDir::isAbsolutePath(Output))
        return QDir::cleanPath(Output);
    if (FWorkingFolder.isEmpty())
        FWorkingFolder = QDir::currentPath();
    return QDir::cleanPath(FWorkingFolder + QLatin1Char('/') + Output);
}

std::optional<QString> TOutputClaims::Claim(const QString& Output, int64_t Claimant,
                                            const TNamer& Name, bool Distinct) {
    // One look at the name: nothing there, or a file that is no link, is
    // where the write lands; only a link is followed further.
    struct stat Status {};
    const bool Link =
        ::lstat(QFile::encodeName(Output).constData(), &Status) == 0 && S_ISLNK(Status.st_mode);
    std::optional<TFileId> Id;
    if (Link)
        Id = IdOf(Output);
    else if (Status.st_ino != 0)
        Id = TFileId{Status.st_dev, Status.st_ino};
    if (Id)
        if (const auto Input = FInputs.find(*Id); Input != FInputs.end())
            return QStringLiteral("%1 is %2, which this run reads: it is not overwritten")
                .arg(Output, Input->second);
    if (Distinct && !Link)
        return std::nullopt;
    // Where the write lands, links followed as the write follows them: the
    // outputs of a run appear while it claims, so a name is never compared
    // by what it holds.
    const uint64_t Key =
        KeyOf(Link ? QString::fromStdU16String(WriteTarget(Output.toStdU16String()))
                   : AbsolutePath(Output));
    const auto Taken = [&](int64_t Earlier) {
        return QStringLiteral("%1 would overwrite the picture of %2").arg(Output, Name(Earlier));
    };
    if ((FUsed + 1) * 4 > FSlots.size() * 3) {
        std::vector<TSlot> Old(std::max<size_t>(FSlots.size() * 2, 64));
        Old.swap(FSlots);
        for (const auto& Slot : Old)
            if (Slot.first != 0)
                FSlots[Probe(FSlots, Slot.first)] = Slot;
    }
    auto& Slot = FSlots[Probe(FSlots, Key)];
    if (Slot.first == Key)
        return Taken(Slot.second);
    if (const std::optional<int64_t> Earlier = Spilled(Key))
        return Taken(*Earlier);
    Slot = {Key, Claimant};
    if (++FUsed >= FKept)
        Spill();
    return std::nullopt;
}
