// Writing a whole file at once: to a temporary file beside it that is renamed
// over it, so a failed write leaves the old file as it was and nothing partial.
// Reading a whole file with a size limit, refusing anything but a regular file.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Raises EFCreateError ("Cannot create file "<name>". <reason>") when the file
// cannot be created: no name, no folder, a read-only file or folder (also for
// the superuser, who could otherwise write there), or something other than a
// regular file in the way (a device, FIFO or socket is never replaced; a
// symbolic link to a regular file stays a link and its target is replaced).
// Raises EWriteError ("Unable to write to <name>: <reason>") when writing,
// flushing or syncing fails, as on a full disk; the old file is then kept.
void WriteFileAtomically(const UnicodeString& FileName, std::string_view Bytes);

// Internal to the platform layer: what a write to a file checks first, and
// where it lands.
struct TCheckedTarget {
    std::string Path;   // links followed, absolute, in the file system's encoding
    std::string Folder; // the folder it lies in
    bool Existed = false;
    struct stat Old {}; // the file that was there, when one was
};
// Raises EFCreateError as WriteFileAtomically does for a file it cannot write.
TCheckedTarget CheckWriteTarget(const UnicodeString& FileName);
// Writes all of Bytes; std::system_error with the system's code when that fails.
void WriteAll(int Handle, std::string_view Bytes);
// The new file takes the old one's owner, group and mode as far as the
// process may set them.
void KeepOwnerAndMode(int Handle, const struct stat& Old);
// "Unable to write to <name>: <reason>" for a system error, and EWriteError
// raised with it.
std::string WriteFailureText(const UnicodeString& FileName, int Error);
[[noreturn]] void FailWrite(const UnicodeString& FileName, int Error);
// Raises EFCreateError ("Cannot create file "<name>". <reason>") for a system error.
[[noreturn]] void FailCreate(const UnicodeString& FileName, int Error);

// Where a write to FileName lands, as an absolute path: symbolic links are
// followed as far as they go, even to a name that holds no file yet.
UnicodeString WriteTarget(const UnicodeString& FileName);

// Raises EFOpenError ("Cannot open file "<name>". <reason>") when the file
// cannot be read, is not a regular file, or holds more than MaxBytes.
std::string ReadWholeFile(const UnicodeString& FileName,
                          int64_t MaxBytes = std::numeric_limits<int64_t>::max());

// Why a path cannot be read as a regular file, in words for a message
// ("the file does not exist", "it is a folder", the system's reason for a
// symbolic link loop, ...); empty when it is a regular file.
std::string RegularFileProblem(const UnicodeString& FileName);
