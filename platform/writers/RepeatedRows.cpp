// Rows that repeat the row above are all zeros after the Up filter: zlib's
// run-length strategy deflates them in a fraction of the time the picture's
// compressor takes on them, with no searching, and the same run (the same
// width and number of rows) is deflated once per thread and data run.
#include "platform/writers/RepeatedRows.h"

#include "platform/Exceptions.h"

#include <zlib.h>

#include <map>
#include <tuple>
#include <vector>

namespace {

// Enough for the margins of a data run's pictures (a badge's are a few
// hundred bytes each), and bounded for a run of pictures of ever other sizes
// or of huge ones.
constexpr size_t KeptRuns = 64;
constexpr size_t KeptBytes = size_t(64) << 10;

// One thread's zlib stream: raw deflate, the run-length strategy, reset for
// each run rather than made again.
class TRunStream {
public:
    TRunStream() {
        if (deflateInit2(&FStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
            throw EInvalidGraphicOperation("PNG: out of memory");
    }
    ~TRunStream() { deflateEnd(&FStream); }
    TRunStream(const TRunStream&) = delete;
    TRunStream& operator=(const TRunStream&) = delete;

    TDeflatedRows Deflate(size_t RowBytes, uint32_t Rows, bool Last) {
        if (deflateReset(&FStream) != Z_OK)
            Fail();
        std::vector<uint8_t> Row(RowBytes, 0);
        Row[0] = 2; // Up
        TDeflatedRows Result;
        for (uint32_t Y = 0; Y < Rows; ++Y) {
            Result.Adler = uint32_t(adler32(Result.Adler, Row.data(), uInt(RowBytes)));
            Put(Result.Deflated, Row.data(), RowBytes,
                Y + 1 < Rows ? Z_NO_FLUSH
                : Last       ? Z_FINISH
                             : Z_SYNC_FLUSH);
        }
        return Result;
    }

private:
    [[noreturn]] static void Fail() {
        throw EInvalidGraphicOperation("PNG: the image data could not be compressed");
    }

    // Deflates Size bytes with Flush, appending all the output it gives.
    void Put(std::string& Out, const uint8_t* Data, size_t Size, int Flush) {
        FStream.next_in = const_cast<Bytef*>(Data);
        FStream.avail_in = uInt(Size);
        uint8_t Buffer[16384];
        do {
            FStream.next_out = Buffer;
            FStream.avail_out = sizeof Buffer;
            const int Status = deflate(&FStream, Flush);
            if (Status != Z_OK && Status != Z_STREAM_END && Status != Z_BUF_ERROR)
                Fail();
            Out.append(reinterpret_cast<const char*>(Buffer), sizeof Buffer - FStream.avail_out);
        } while (FStream.avail_out == 0 || FStream.avail_in > 0);
    }

    z_stream FStream{};
};

} // namespace

TDeflatedRows DeflateRepeatedRows(size_t RowBytes, uint32_t Rows, bool Last) {
    thread_local TRunStream Stream;
    thread_local std::map<std::tuple<size_t, uint32_t, bool>, TDeflatedRows> Kept;
    const auto Key = std::make_tuple(RowBytes, Rows, Last);
    if (const auto Found = Kept.find(Key); Found != Kept.end())
        return Found->second;
    TDeflatedRows Run = Stream.Deflate(RowBytes, Rows, Last);
    if (Run.Deflated.size() > KeptBytes)
        return Run;
    if (Kept.size() >= KeptRuns)
        Kept.clear();
    return Kept.emplace(Key, std::move(Run)).first->second;
}
