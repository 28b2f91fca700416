/*
 * Keeps loaded pictures and drawn layers in one list for the whole process, most recently used
 * first. Each lookup builds a key from a prefix, the drawing settings if any, and FileState, and
 * gives Find a function that makes the value on a miss. A file whose state cannot be read bypasses
 * the list.
 */
#include "document/PictureCache.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <list>
#include <mutex>
#include <string>

namespace {

constexpr size_t MaxEntries = 32;
constexpr size_t MaxBytes = size_t(64) << 20;

// One kept value: its key, what it holds and its bytes.
struct TKept {
    std::string Key;
    // Callers share ownership, so dropping an entry never frees a picture that is still being
    // drawn.
    std::shared_ptr<const void> Value;
    size_t Bytes = 0;
};

class TKeptPictures {
public:
    // The value kept under Key, or the one Make gives (kept when small enough).
    template <class T, class TMake, class TBytes>
    std::shared_ptr<const T> Find(const std::string& Key, TMake Make, TBytes BytesOf) {
        {
            const std::lock_guard Guard(FLock);
            for (auto Kept = FKept.begin(); Kept != FKept.end(); ++Kept)
                if (Kept->Key == Key) {
                    // Moves the entry to the front without copying it, which keeps the least
                    // recently used at the back for eviction.
                    FKept.splice(FKept.begin(), FKept, Kept);
                    // The cast is unchecked: the key's prefix must settle the type, so a new kind
                    // of value needs a prefix of its own.
                    return std::static_pointer_cast<const T>(FKept.front().Value);
                }
        }
        // Read outside the lock: two threads may read the same file once each.
        std::shared_ptr<const T> Made = Make();
        const size_t Bytes = BytesOf(*Made);
        // Anything above 16 MiB is returned but not kept, so one value cannot push out most of the
        // others. A 2048 by 2048 picture, at 16777216 + 256 bytes, is just over.
        if (Bytes > MaxBytes / 4)
            return Made;
        const std::lock_guard Guard(FLock);
        // Another thread may have added the key while this one was reading; a second entry would
        // count its bytes twice.
        for (const TKept& Kept : FKept)
            if (Kept.Key == Key)
                return Made;
        FKept.push_front(TKept{Key, Made, Bytes});
        FBytes += Bytes;
        while (FKept.size() > MaxEntries || FBytes > MaxBytes) {
            FBytes -= FKept.back().Bytes;
            FKept.pop_back();
        }
        return Made;
    }

    void Clear() {
        const std::lock_guard Guard(FLock);
        FKept.clear();
        FBytes = 0;
    }

private:
    std::mutex FLock;
    std::list<TKept> FKept;
    size_t FBytes = 0;
};

TKeptPictures& Kept() {
    static TKeptPictures Pictures;
    return Pictures;
}

// The file's identity and state as part of a key; empty when it cannot be
// looked at (then nothing is kept, and reading it says why).
std::string FileState(const UnicodeString& Path) {
    // The change time is included as well as the modification time, so a file rewritten at the
    // same size with its old modification time restored still gets a new key.
    struct stat State {};
    if (::stat(QFile::encodeName(QString::fromStdU16String(Path)).constData(), &State) != 0 ||
        !S_ISREG(State.st_mode))
        return {};
    return std::to_string(State.st_dev) + ":" + std::to_string(State.st_ino) + ":" +
           std::to_string(State.st_size) + ":" + std::to_string(State.st_mtim.tv_sec) + "." +
           std::to_string(State.st_mtim.tv_nsec) + ":" + std::to_string(State.st_ctim.tv_sec) +
           "." + std::to_string(State.st_ctim.tv_nsec) + "|" +
           QString::fromStdU16String(Path).toStdString();
}

size_t PictureBytes(const TPicture& Picture) {
    return size_t(Picture.Width()) * size_t(Picture.Height()) * 4 + 256;
}

} // namespace

std::shared_ptr<const TPicture> KeptLayerPicture(const UnicodeString& Path) {
    const auto Read = [&Path] {
        auto Picture = std::make_shared<TPicture>();
        LoadLayerPicture(Path, *Picture);
        return std::shared_ptr<const TPicture>(std::move(Picture));
    };
    // Taken before the read: if the file changes in between, the newer picture is held under the
    // older state, and a later call looks under the new one.
    const std::string State = FileState(Path);
    if (State.empty())
        return Read();
    return Kept().Find<TPicture>("picture|" + State, Read, PictureBytes);
}

std::shared_ptr<const TRgbaImage> KeptPictureLayer(const UnicodeString& Path,
                                                   const TPictureLook& Look, int32_t Scale) {
    const auto Draw = [&] {
        // Enters Find again from within Find's own Make, which works only because Make runs with
        // the lock released; FLock is not recursive.
        const std::shared_ptr<const TPicture> Picture = KeptLayerPicture(Path);
        return std::make_shared<const TRgbaImage>(DrawPictureLayer(*Picture, Look, Scale));
    };
    const std::string State = FileState(Path);
    if (State.empty())
        return Draw();
    // Every setting that changes the drawn pixels must be part of the key, or one look would be
    // served for another.
    const std::string Key = "layer|" + std::to_string(Look.Width) + "x" +
                            std::to_string(Look.Height) + ":" + std::to_string(Look.Fit) + ":" +
                            std::to_string(Look.Alpha) + ":" + std::to_string(Look.Shape) + ":" +
                            std::to_string(Look.Radius) + ":" + std::to_string(Scale) + "|" + State;
    return Kept().Find<TRgbaImage>(
        Key, Draw, [](const TRgbaImage& Image) { return Image.Pixels.size() + 64; });
}

std::shared_ptr<const TPicture> KeptTexture(const UnicodeString& Path) {
    const auto Read = [&Path] {
        auto Picture = std::make_shared<TPicture>();
        Picture->LoadFromFile(Path);
        return std::shared_ptr<const TPicture>(std::move(Picture));
    };
    const std::string State = FileState(Path);
    if (State.empty())
        return Read();
    return Kept().Find<TPicture>("texture|" + State, Read, PictureBytes);
}

void ForgetKeptPictures() {
    Kept().Clear();
}
