#include "platform/files/StagedWrites.h"

#include "platform/files/DirectoryHandle.h"
#include "platform/files/SaveFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporaries a signal handler removes: fixed slots, so that it reads
// them without a lock or an allocation. 0 free, 1 taken, 2 naming a file.
constexpr int Slots = 1024;
constexpr size_t SlotPath = 1024;
std::atomic<int> SlotState[Slots];
char SlotPaths[Slots][SlotPath];

// A free slot for a path of Length bytes, taken; -1 when there is none.
int TakeSlot(size_t Length) {
    if (Length >= SlotPath)
        return -1;
    for (int Slot = 0; Slot < Slots; ++Slot) {
        int Free = 0;
        if (SlotState[Slot].compare_exchange_strong(Free, 1))
            return Slot;
    }
    return -1;
}

void NameSlot(int Slot, const std::string& Path) {
    std::memcpy(SlotPaths[Slot], Path.c_str(), Path.size() + 1);
    SlotState[Slot].store(2);
}

void FreeSlot(int Slot) {
    if (Slot >= 0)
        SlotState[Slot].store(0);
}

// The mode a new file gets: 0666 less the process's umask, read once.
mode_t NewFileMode() {
    static const mode_t Mode = [] {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        return mode_t(0666 & ~Mask);
    }();
    return Mode;
}

constexpr const char* TemporaryStart = ".tessavane-";
constexpr const char* TemporarySuffix = ".tmp";

// This host's name, as a temporary's name may hold it.
std::string HostName() {
    char Name[256] = {};
    ::gethostname(Name, sizeof Name - 1);
    std::string Kept;
    for (const char* C = Name; *C != 0 && Kept.size() < 32; ++C)
        Kept += std::isalnum(uint8_t(*C)) || *C == '-' ? *C : '_';
    return Kept.empty() ? std::string("host") : Kept;
}

const std::string& TemporaryPrefix() {
    static const std::string Prefix = StagedTemporaryPrefix(::getpid());
    return Prefix;
}

// The files any process of this host holds open.
std::set<std::pair<dev_t, ino_t>> OpenFiles() {
    std::set<std::pair<dev_t, ino_t>> Open;
    const TDirectoryHandle Processes = OpenDirectory("/proc");
    if (!Processes)
        return Open;
    while (const dirent* Process = ::readdir(Processes.get())) {
        if (!std::isdigit(uint8_t(Process->d_name[0])))
            continue;
        const std::string Fds = std::string("/proc/") + Process->d_name + "/fd";
        const TDirectoryHandle Handles = OpenDirectory(Fds.c_str());
        if (!Handles)
            continue;
        while (const dirent* Handle = ::readdir(Handles.get())) {
            struct stat Status {};
            if (Handle->d_name[0] != '.' &&
                ::stat((Fds + "/" + Handle->d_name).c_str(), &Status) == 0)
                Open.emplace(Status.st_dev, Status.st_ino);
        }
    }
    return Open;
}

// The temporaries in Folder that runs of this host, their process gone, wrote
// before Before.
std::vector<std::string> StaleNames(DIR* Entries, const std::string& Folder, time_t Before) {
    const std::string Here = std::string(TemporaryStart) + HostName() + "-";
    std::vector<std::string> Stale;
    while (const dirent* Entry = ::readdir(Entries)) {
        const std::string Name = Entry->d_name;
        // .tessavane-HOST-PID-XXXXXX.tmp, of this host, its process gone.
        if (Name.rfind(Here, 0) != 0 || Name.size() < Here.size() + 12 ||
            Name.compare(Name.size() - 4, 4, TemporarySuffix) != 0)
            continue;
        const pid_t Owner = pid_t(std::atol(Name.c_str() + Here.size()));
        if (Owner <= 0 || Owner == ::getpid() || (::kill(Owner, 0) == 0 || errno == EPERM))
            continue;
        const std::string Path = Folder + "/" + Name;
        struct stat Status {};
        if (::lstat(Path.c_str(), &Status) == 0 && S_ISREG(Status.st_mode) &&
            Status.st_mtime < Before)
            Stale.push_back(Path);
    }
    return Stale;
}

} // namespace

std::string StagedTemporaryPrefix(pid_t Process) {
    return TemporaryStart + HostName() + "-" + std::to_string(Process) + "-";
}

int RemoveStaleTemporaries(const std::string& Folder, time_t Before) {
    std::vector<std::string> Stale;
    if (const TDirectoryHandle Entries = OpenDirectory(Folder.c_str()))
        Stale = StaleNames(Entries.get(), Folder, Before);
    if (Stale.empty())
        return 0;
    const auto Open = OpenFiles();
    int Removed = 0;
    for (const std::string& Path : Stale) {
        struct stat Status {};
        if (::lstat(Path.c_str(), &Status) == 0 &&
            Open.count({Status.st_dev, Status.st_ino}) == 0 && ::unlink(Path.c_str()) == 0)
            ++Removed;
    }
    return Removed;
}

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

void TStagedWrites::Discard(TStaged& Staged) {
    if (!Staged.Temporary.empty())
        ::unlink(Staged.Temporary.c_str());
    FreeSlot(Staged.Slot);
    Staged.Temporary.clear();
    Staged.Slot = -1;
}

void TStagedWrites::Stage(const UnicodeString& FileName, std::string_view Bytes) {
    const TCheckedTarget Checked = CheckWriteTarget(FileName);
    // Named as ours and not after the file: a name of 255 bytes stays legal.
    std::string Pattern = Checked.Folder + "/" + TemporaryPrefix() + "XXXXXX" + TemporarySuffix;
    const int Slot = TakeSlot(Pattern.size()); // the name mkstemp makes is as long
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

    const int Handle = ::mkostemps(Pattern.data(), int(std::strlen(TemporarySuffix)), O_CLOEXEC);
    if (Handle < 0)
        FailCreate(FileName, errno);
    NameSlot(Slot, Pattern);
    Staged.Temporary = Pattern;
    struct TClose {
        int Handle;
        ~TClose() {
            if (Handle >= 0)
                ::close(Handle);
        }
    } Close{Handle};
    if (Checked.Existed)
        KeepOwnerAndMode(Handle, Checked.Old);
    else
        (void)!::fchmod(Handle, NewFileMode());
    try {
        WriteAll(Handle, Bytes);
    } catch (const std::system_error& Failure) {
        FailWrite(FileName, Failure.code().value());
    }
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
        Staged.swap(FStaged);
    }
    // One sync of each file system the temporaries lie on; a folder that
    // cannot be opened fails its own files.
    std::map<dev_t, int> DeviceError;
    std::map<std::string, int> FolderError;
    for (const TStaged& File : Staged) {
        if (FolderError.count(File.Folder) != 0)
            continue;
        const int Folder = ::open(File.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat Status {};
        int Error = Folder < 0 || ::fstat(Folder, &Status) != 0 ? errno : 0;
        if (Error == 0) {
            if (DeviceError.count(Status.st_dev) == 0)
                DeviceError[Status.st_dev] = ::syncfs(Folder) == 0 ? 0 : errno;
            Error = DeviceError[Status.st_dev];
        }
        if (Folder >= 0)
            ::close(Folder);
        FolderError[File.Folder] = Error;
    }
    std::vector<TFailure> Failures;
    for (TStaged& File : Staged) {
        int Error = FolderError[File.Folder];
        if (Error == 0) {
            // The file replaced is held open across the rename, so that its
            // blocks are freed (and, on a disk mounted with discard, trimmed)
            // when it is closed here rather than under the folder's lock,
            // where every other thread creating a file in it would wait.
            const int Replaced = ::open(File.Target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (::rename(File.Temporary.c_str(), File.Target.c_str()) != 0)
                Error = errno;
            if (Replaced >= 0)
                ::close(Replaced);
        }
        if (Error == 0) {
            FreeSlot(File.Slot);
            File.Slot = -1;
            File.Temporary.clear();
            continue;
        }
        Failures.push_back(TFailure{File.FileName, WriteFailureText(File.FileName, Error)});
        Discard(File);
    }
    return Failures;
}
