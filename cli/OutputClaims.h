// Which file each output of a run may write. A run never writes over one of
// its own inputs (a design, or a texture picture a design draws), however the
// output names it: files are compared by device and inode after following
// links, not by name. And two designs of a batch never write one file.
#pragma once

#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <utility>

#include <sys/types.h>

class TOutputClaims {
public:
    // Notes File as one the run reads; a name that holds no file is ignored.
    void AddInput(const QString& File);
    // Claims Output for Design: the reason when it may not be written, else nothing.
    std::optional<QString> Claim(const QString& Output, const QString& Design);

private:
    using TFileId = std::pair<dev_t, ino_t>;
    static std::optional<TFileId> IdOf(const QString& File);

    std::map<TFileId, QString> FInputs;
    std::map<TFileId, QString> FClaimedFiles;
    QHash<QString, QString> FClaimedNames; // outputs that do not exist yet
};
