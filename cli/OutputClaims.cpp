#include "cli/OutputClaims.h"

#include "platform/files/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <sys/stat.h>

namespace {

// Fixed, so that every shard of a batch hashes a name alike.
constexpr size_t HashSeed = 0x7e55a7a1e;

uint64_t KeyOf(const QString& Target) {
    const uint64_t Key =
        qHashBits(Target.constData(), size_t(Target.size()) * sizeof(QChar), HashSeed);
    return Key == 0 ? 1 : Key;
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
                   : QFileInfo(Output).absoluteFilePath());
    if ((FUsed + 1) * 4 > FSlots.size() * 3) {
        std::vector<std::pair<uint64_t, int64_t>> Old(std::max<size_t>(FSlots.size() * 2, 64));
        Old.swap(FSlots);
        for (const auto& Slot : Old)
            if (Slot.first != 0)
                FSlots[Probe(FSlots, Slot.first)] = Slot;
    }
    auto& Slot = FSlots[Probe(FSlots, Key)];
    if (Slot.first == Key)
        return QStringLiteral("%1 would overwrite the picture of %2")
            .arg(Output, Name(Slot.second));
    Slot = {Key, Claimant};
    ++FUsed;
    return std::nullopt;
}
