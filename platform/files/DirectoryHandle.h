// TDirectoryHandle: an open directory listing, closed however the scope ends.
#pragma once

#include <dirent.h>

#include <memory>

struct TCloseDirectory {
    void operator()(DIR* Directory) const { ::closedir(Directory); }
};
using TDirectoryHandle = std::unique_ptr<DIR, TCloseDirectory>;

// The listing of Path, or null when it cannot be opened.
inline TDirectoryHandle OpenDirectory(const char* Path) {
    return TDirectoryHandle(::opendir(Path));
}
