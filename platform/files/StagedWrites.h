// TStagedWrites: the files of a batch written together, each made durable
// without a sync of its own. Every file goes to a hidden temporary in its
// folder (".tessavane-HOST-PID-XXXXXX.tmp", whatever the file's name) (after the checks
// WriteFileAtomically makes); Commit then syncs each file system that holds temporaries once
// (syncfs), and only after that renames each temporary over its name. A failure keeps the old file
// and names the cause; a temporary that is not renamed is removed, also when the process ends on a
// signal (RemoveStagedFiles).
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class TStagedWrites {
public:
    TStagedWrites() = default;
    ~TStagedWrites();
    TStagedWrites(const TStagedWrites&) = delete;
    TStagedWrites& operator=(const TStagedWrites&) = delete;

    // Writes Bytes to a temporary for FileName; raises EFCreateError or
    // EWriteError as WriteFileAtomically does. Safe from several threads.
    // When no more temporaries can be registered for removal on a signal,
    // the file is written at once with WriteFileAtomically instead.
    void Stage(const UnicodeString& FileName, std::string_view Bytes);

    struct TFailure {
        UnicodeString FileName;
        std::string Message; // "Unable to write to <name>: <reason>"
    };
    // Makes every staged file durable and puts it in place; the files that
    // could not be, in the order they were staged.
    std::vector<TFailure> Commit();

    size_t Pending() const;

private:
    struct TStaged {
        UnicodeString FileName;
        std::string Temporary;
        std::string Target;
        std::string Folder;
        int Slot = -1; // in the signal-safe list of temporaries
    };
    void Discard(TStaged& Staged);

    mutable std::mutex FLock;
    std::vector<TStaged> FStaged;
};

// Removes every temporary staged and not yet renamed, in any TStagedWrites;
// async-signal-safe, for a process that ends on a signal.
void RemoveStagedFiles();

// ".tessavane-HOST-PID-": how a temporary of Process on this host begins,
// so that a later run tells one left by a process that is gone from one in use.
std::string StagedTemporaryPrefix(pid_t Process);

// Removes the temporaries that runs of this host left in Folder when they
// were killed: named as ours, their process gone, last written before Before
// and open in no process. Returns how many.
int RemoveStaleTemporaries(const std::string& Folder, time_t Before);
