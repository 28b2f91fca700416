#include "cli/OutputClaims.h"

#include "platform/files/SaveFile.h"

#include <QFile>

#include <sys/stat.h>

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

std::optional<QString> TOutputClaims::Claim(const QString& Output, const QString& Design) {
    if (const auto Id = IdOf(Output)) {
        if (const auto Input = FInputs.find(*Id); Input != FInputs.end())
            return QStringLiteral("%1 is %2, which this run reads: it is not overwritten")
                .arg(Output, Input->second);
        const auto [Earlier, Fresh] = FClaimedFiles.emplace(*Id, Design);
        if (!Fresh)
            return QStringLiteral("%1 would overwrite the picture of %2")
                .arg(Output, Earlier->second);
        return std::nullopt;
    }
    // Not there yet: the name it will have, links followed as the write follows them.
    const QString Key = QString::fromStdU16String(WriteTarget(Output.toStdU16String()));
    if (const auto Earlier = FClaimedNames.constFind(Key); Earlier != FClaimedNames.cend())
        return QStringLiteral("%1 would overwrite the picture of %2").arg(Output, *Earlier);
    FClaimedNames.insert(Key, Design);
    return std::nullopt;
}
