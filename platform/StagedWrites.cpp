/*
 * Writes files in two steps, so that many can share one disk sync. Stage checks a target, writes
 * the bytes to a temporary in the same folder and queues it in FStaged; Commit takes the whole
 * queue, syncs, renames each temporary over its target and returns the failures. What is still
 * queued at destruction is unlinked. FLock guards the queue, while the global slot table lets
 * RemoveStagedFiles find temporaries without taking it.
 */
#include "platform/StagedWrites.h"

#include "platform/Exceptions.h"
#include "platform/QtFont.h"
#include "platform/SaveFile.h"

#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporaries a signal handler removes: fixed slots, so that it reads
// them without a lock or an allocation. 0 free, 1 being filled, 2 a file.
constexpr int Slots = 1024;
constexpr size_t SlotPath = 1024;
std::atomic<int> SlotState[Slots];
char SlotPaths[Slots][SlotPath];

int TakeSlot(const std::string& Path) {
    // The terminating zero must fit too, so 1023 bytes is the longest path taken.
    if (Path.size() >= SlotPath)
        return -1;
    for (int Slot = 0; Slot < Slots; ++Slot) {
        // Reset for each slot: a failed exchange overwrites Free with the state it found.
        int Free = 0;
        if (!SlotState[Slot].compare_exchange_strong(Free, 1))
            continue;
        std::memcpy(SlotPaths[Slot], Path.c_str(), Path.size() + 1);
        SlotState[Slot].store(2);
        return Slot;
    }
    return -1;
}

void FreeSlot(int Slot) {
    if (Slot >= 0)
        SlotState[Slot].store(0);
}

// The mode a new file gets: 0666 less the process's umask, read once.
mode_t NewFileMode() {
    // umask can only be read by setting it, hence the second call that puts it back. A mask of 022
    // gives 0644.
    static const mode_t Mode = [] {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        return mode_t(0666 & ~Mask);
    }();
    return Mode;
}

std::string Message(const UnicodeString& FileName, int Error) {
    try {
        // FailWrite throws, so the text is always returned from the handler.
        FailWrite(FileName, Error);
    } catch (const EWriteError& Failure) {
        return Failure.what();
    }
}

} // namespace

// Slots in state 1 are passed over, since their path may be half written.
void RemoveStagedFiles() {
    for (int Slot = 0; Slot < Slots; ++Slot)
        if (SlotState[Slot].load() == 2)
            ::unlink(SlotPaths[Slot]);
}

TStagedWrites::~TStagedWrites() {
    for (TStaged& Staged : FStaged)
        Discard(Staged);
}

size_t TStagedWrites::Pending() const {
    const std::lock_guard<std::mutex> Guard(FLock);
    return FStaged.size();
}

// Clearing the fields makes a second call harmless. The file goes before its slot, so a handler
// can still find it until then.
void TStagedWrites::Discard(TStaged& Staged) {
    if (!Staged.Temporary.empty())
        ::unlink(Staged.Temporary.c_str());
    FreeSlot(Staged.Slot);
    Staged.Temporary.clear();
    Staged.Slot = -1;
}

void TStagedWrites::Stage(const UnicodeString& FileName, std::string_view Bytes) {
    const TCheckedTarget Checked = CheckWriteTarget(FileName);
    const size_t Slash = Checked.Path.rfind('/');
    // The same folder means the same file system, which rename needs: /a/b.ini is staged as
    // /a/.b.ini.XXXXXX.
    std::string Pattern = Checked.Folder + "/." + Checked.Path.substr(Slash + 1) + ".XXXXXX";
    const int Slot = TakeSlot(Pattern); // the name mkstemp makes is as long
    // Without a slot the file is written at once: it never counts as pending, and its errors come
    // from here instead of Commit.
    if (Slot < 0) {
        WriteFileAtomically(FileName, Bytes);
        return;
    }
    TStaged Staged;
    Staged.FileName = FileName;
    Staged.Target = Checked.Path;
    Staged.Folder = Checked.Folder;
    Staged.Slot = Slot;
    struct TDiscard {
        TStagedWrites& Writes;
        TStaged& Staged;
        bool Armed = true;
        ~TDiscard() {
            if (Armed)
                Writes.Discard(Staged);
        }
    } Guard{*this, Staged};

    SlotState[Slot].store(1); // the name changes under a handler's eyes otherwise
    const int Handle = ::mkostemp(Pattern.data(), O_CLOEXEC);
    // Saved before later calls can change errno.
    const int Error = errno;
    std::memcpy(SlotPaths[Slot], Pattern.c_str(), Pattern.size() + 1);
    SlotState[Slot].store(Handle >= 0 ? 2 : 1);
    if (Handle < 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(ToQString(FileName), QString::fromLocal8Bit(std::strerror(Error)))
                                .toStdString(),
                            std::strerror(Error));
    // Set only once the file exists; until then Discard just frees the slot.
    Staged.Temporary = Pattern;
    struct TClose {
        int Handle;
        ~TClose() {
            if (Handle >= 0)
                ::close(Handle);
        }
    } Close{Handle};
    // mkostemp creates the file with mode 0600, which the rename would carry over to the target.
    if (Checked.Existed)
        KeepOwnerAndMode(Handle, Checked.Old);
    else
        (void)!::fchmod(Handle, NewFileMode());
    try {
        WriteAll(Handle, Bytes);
    } catch (const std::system_error& Failure) {
        FailWrite(FileName, Failure.code().value());
    }
    // Given up first, so that TClose does not close the handle again when FailWrite throws.
    Close.Handle = -1;
    if (::close(Handle) != 0)
        FailWrite(FileName, errno);
    Guard.Armed = false;
    const std::lock_guard<std::mutex> Lock(FLock);
    FStaged.push_back(std::move(Staged));
}

std::vector<TStagedWrites::TFailure> TStagedWrites::Commit() {
    std::vector<TStaged> Staged;
    {
        const std::lock_guard<std::mutex> Guard(FLock);
        // Syncing and renaming run outside the lock; files staged meanwhile wait for the next
        // Commit.
        Staged.swap(FStaged);
    }
    // One sync of each file system the temporaries lie on.
    std::map<dev_t, int> SyncError;
    std::map<std::string, dev_t> Devices;
    for (const TStaged& File : Staged) {
        if (Devices.count(File.Folder) != 0)
            continue;
        struct stat Status {};
        dev_t Device = 0;
        const int Folder = ::open(File.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int Error = Folder < 0 ? errno : 0;
        if (Folder >= 0 && ::fstat(Folder, &Status) == 0)
            Device = Status.st_dev;
        Devices[File.Folder] = Device;
        // Two folders on one device cost a single syncfs: the second finds the device's result
        // already there.
        if (Folder >= 0 && SyncError.count(Device) == 0 && Error == 0)
            Error = ::syncfs(Folder) == 0 ? 0 : errno;
        if (Folder >= 0)
            ::close(Folder);
        if (SyncError.count(Device) == 0 || Error != 0)
            SyncError[Device] = Error;
    }
    std::vector<TFailure> Failures;
    for (TStaged& File : Staged) {
        // After a failed sync the old target stays untouched, and the other files still get their
        // turn.
        int Error = SyncError[Devices[File.Folder]];
        if (Error == 0 && ::rename(File.Temporary.c_str(), File.Target.c_str()) != 0)
            Error = errno;
        if (Error == 0) {
            FreeSlot(File.Slot);
            File.Slot = -1;
            File.Temporary.clear();
            continue;
        }
        Failures.push_back(TFailure{File.FileName, Message(File.FileName, Error)});
        Discard(File);
    }
    return Failures;
}
