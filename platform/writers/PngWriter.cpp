// PNG written by our own chunk writer, its image data deflated by libdeflate
// (a large picture's in pieces on several threads, joined into one stream):
// the same level, filter and chunk sizes as libpng with zlib gave, the same
// pixels, in less time.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/FormatLimits.h"
#include "platform/writers/DeflateJoin.h"
#include "platform/writers/ImageWriters.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int CompressionLevel = 7;
constexpr size_t MaxChunkData = 65535;
// Image data beyond this many bytes is deflated in pieces of at most about
// this size.
constexpr size_t PieceBytes = size_t(1) << 20;

void PutBig32(std::string& Bytes, uint32_t Value) {
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Bytes.push_back(char(Value >> Shift));
}

void PutChunk(std::string& Bytes, const char (&Type)[5], const uint8_t* Data, size_t Size) {
    PutBig32(Bytes, uint32_t(Size));
    const size_t Start = Bytes.size();
    Bytes.append(Type, 4);
    Bytes.append(reinterpret_cast<const char*>(Data), Size);
    PutBig32(Bytes, libdeflate_crc32(0, Bytes.data() + Start, 4 + Size));
}

struct TCompressorDeleter {
    void operator()(libdeflate_compressor* Compressor) const {
        libdeflate_free_compressor(Compressor);
    }
};

// One thread's compressor with room for a piece's rows and their deflated
// bytes, used for every piece the thread takes and kept for the thread's next
// picture: a data run writes thousands of pictures of one size, and a fresh
// compressor and buffers for each cost more in page faults than a badge's
// filtering. A piece is at most about PieceBytes, so what is kept is bounded.
class TPieceDeflater {
public:
    // This thread's deflater, with room for RawBytes of rows.
    static TPieceDeflater& ForThisThread(size_t RawBytes, bool Zlib) {
        thread_local TPieceDeflater Kept;
        Kept.Prepare(RawBytes, Zlib);
        return Kept;
    }

    uint8_t* Raw() const { return FRaw.get(); }

    // The first Size bytes of Raw(), deflated.
    std::string Deflate(size_t Size) const {
        const size_t Written = FZlib ? libdeflate_zlib_compress(FCompressor.get(), FRaw.get(), Size,
                                                                FOut.get(), FBound)
                                     : libdeflate_deflate_compress(FCompressor.get(), FRaw.get(),
                                                                   Size, FOut.get(), FBound);
        if (Written == 0)
            throw EInvalidGraphicOperation("PNG: the image data could not be compressed");
        return std::string(reinterpret_cast<const char*>(FOut.get()), Written);
    }

private:
    void Prepare(size_t RawBytes, bool Zlib) {
        if (!FCompressor) {
            FCompressor.reset(libdeflate_alloc_compressor(CompressionLevel));
            if (!FCompressor)
                throw EInvalidGraphicOperation("PNG: out of memory");
        }
        FZlib = Zlib;
        FBound = Zlib ? libdeflate_zlib_compress_bound(FCompressor.get(), RawBytes)
                      : libdeflate_deflate_compress_bound(FCompressor.get(), RawBytes);
        if (RawBytes > FRawRoom) {
            FRaw.reset();
            FRaw = std::make_unique_for_overwrite<uint8_t[]>(RawBytes);
            FRawRoom = RawBytes;
        }
        if (FBound > FOutRoom) {
            FOut.reset();
            FOut = std::make_unique_for_overwrite<uint8_t[]>(FBound);
            FOutRoom = FBound;
        }
    }

    std::unique_ptr<libdeflate_compressor, TCompressorDeleter> FCompressor;
    bool FZlib = true;
    size_t FBound = 0, FRawRoom = 0, FOutRoom = 0;
    std::unique_ptr<uint8_t[]> FRaw, FOut;
};

// The image data of Height rows as one zlib stream. Rows of more than a
// piece's bytes are deflated in pieces of whole rows, on up to Threads
// threads, and joined; how they are cut depends on the size alone, so the
// bytes are the same whatever the number of threads. Only a piece's rows at
// a time are held filtered, one piece a thread.
template <class TFilter>
std::string DeflateRows(uint32_t Height, size_t RowBytes, TFilter Filter, int Threads) {
    const auto FillRows = [&](uint8_t* Raw, uint32_t First, uint32_t End) {
        for (uint32_t Y = First; Y < End; ++Y) {
            uint8_t* Row = Raw + size_t(Y - First) * RowBytes;
            Row[0] = 1; // Sub
            Filter(int32_t(Y), Row + 1);
        }
    };
    // As many pieces as the size asks for, of rows shared out evenly, so that
    // no thread is left with a short last piece while another deflates a whole one.
    const size_t Wanted = (RowBytes * Height + PieceBytes - 1) / PieceBytes;
    const uint32_t RowsPerPiece = uint32_t((Height + Wanted - 1) / Wanted);
    const size_t Pieces = (size_t(Height) + RowsPerPiece - 1) / RowsPerPiece;
    if (Pieces <= 1) {
        const TPieceDeflater& Deflater = TPieceDeflater::ForThisThread(RowBytes * Height, true);
        FillRows(Deflater.Raw(), 0, Height);
        return Deflater.Deflate(RowBytes * Height);
    }

    struct TPiece {
        std::string Deflated;
        uLong Adler = 0;
        size_t Size = 0; // of its rows, filtered
    };
    std::vector<TPiece> Done(Pieces);
    std::atomic<size_t> Next{0};
    std::mutex Lock;
    std::exception_ptr Failure;
    const auto Work = [&] {
        try {
            const TPieceDeflater& Deflater =
                TPieceDeflater::ForThisThread(RowBytes * RowsPerPiece, false);
            for (size_t Piece = Next++; Piece < Pieces; Piece = Next++) {
                const uint32_t First = uint32_t(Piece) * RowsPerPiece;
                const uint32_t End = std::min(Height, First + RowsPerPiece);
                const size_t Size = (End - First) * RowBytes;
                FillRows(Deflater.Raw(), First, End);
                TPiece& Result = Done[Piece];
                Result.Adler = libdeflate_adler32(1, Deflater.Raw(), Size);
                Result.Size = Size;
                Result.Deflated = Deflater.Deflate(Size);
                if (Piece + 1 < Pieces)
                    MakeJoinable(Result.Deflated);
            }
        } catch (...) {
            const std::lock_guard Guard(Lock);
            if (!Failure)
                Failure = std::current_exception();
            Next = Pieces;
        }
    };
    {
        std::vector<std::jthread> Helpers;
        for (size_t I = 1; I < std::min(size_t(std::max(Threads, 1)), Pieces); ++I) {
            try {
                Helpers.emplace_back(Work);
            } catch (const std::system_error&) {
                break; // no thread to be had: fewer do the work
            }
        }
        Work();
    }
    if (Failure)
        std::rethrow_exception(Failure);

    // The zlib header libdeflate writes at this level, the pieces, and the
    // Adler-32 of all the rows.
    std::string Stream("\x78\x9C", 2);
    size_t Size = Stream.size() + 4;
    for (const TPiece& Piece : Done)
        Size += Piece.Deflated.size();
    Stream.reserve(Size);
    uLong Adler = Done[0].Adler;
    for (size_t Piece = 0; Piece < Pieces; ++Piece) {
        Stream += Done[Piece].Deflated;
        if (Piece > 0)
            Adler = adler32_combine(Adler, Done[Piece].Adler, z_off_t(Done[Piece].Size));
    }
    PutBig32(Stream, uint32_t(Adler));
    return Stream;
}

// Writes a Width x Height PNG of Channels bytes a pixel (3: RGB, 4: RGBA);
// Filter fills one row's bytes after its filter-type byte, Sub-filtered, and
// may be called from several threads at once.
template <class TFilter>
std::string WritePng(uint32_t Width, uint32_t Height, int Channels, const uint8_t* Key,
                     TFilter Filter, int Threads) {
    const std::string Deflated =
        DeflateRows(Height, size_t(Width) * size_t(Channels) + 1, Filter, Threads);
    const size_t Size = Deflated.size();
    std::string Bytes;
    Bytes.reserve(Size + Size / MaxChunkData * 12 + 128);
    Bytes.append("\x89PNG\r\n\x1a\n", 8);
    uint8_t Header[13] = {};
    for (int I = 0; I < 4; ++I) {
        Header[I] = uint8_t(Width >> (24 - 8 * I));
        Header[4 + I] = uint8_t(Height >> (24 - 8 * I));
    }
    Header[8] = 8;                     // bits a channel
    Header[9] = Channels == 4 ? 6 : 2; // RGBA or RGB; compression, filter, interlace 0
    PutChunk(Bytes, "IHDR", Header, sizeof Header);
    if (Key != nullptr) {
        const uint8_t Colour[6] = {0, Key[0], 0, Key[1], 0, Key[2]};
        PutChunk(Bytes, "tRNS", Colour, sizeof Colour);
    }
    for (size_t At = 0; At < Size; At += MaxChunkData)
        PutChunk(Bytes, "IDAT", reinterpret_cast<const uint8_t*>(Deflated.data()) + At,
                 std::min(MaxChunkData, Size - At));
    PutChunk(Bytes, "IEND", nullptr, 0);
    return Bytes;
}

} // namespace

std::string EncodePng(const TBitmap& Bitmap, std::optional<TColor> Transparent, int Threads) {
    if (Bitmap.PixelFormat() != pf24bit || Bitmap.Empty())
        throw EInvalidGraphicOperation("PNG: the picture must be a non-empty 24-bit bitmap");
    CheckFormatSize("PNG", Bitmap.Width(), Bitmap.Height(), MaxPngSide);
    uint8_t Key[3] = {};
    if (Transparent) {
        const TColor Rgb = ColorToRGB(*Transparent);
        Key[0] = GetRValue(Rgb), Key[1] = GetGValue(Rgb), Key[2] = GetBValue(Rgb);
    }
    const int32_t Width = Bitmap.Width();
    // Rows of blue, green, red become red, green, blue, each less the pixel before.
    return WritePng(
        uint32_t(Width), uint32_t(Bitmap.Height()), 3, Transparent ? Key : nullptr,
        [&Bitmap, Width](int32_t Y, uint8_t* Out) {
            // The row in red, green, blue first, then each byte less the one
            // a pixel before: two plain passes the compiler vectorises.
            thread_local std::vector<uint8_t> Rgb;
            const size_t Bytes = size_t(Width) * 3;
            Rgb.resize(Bytes);
            const uint8_t* Pixel = Bitmap.ScanLine(Y);
            uint8_t* Into = Rgb.data();
            for (int32_t X = 0; X < Width; ++X, Pixel += 3, Into += 3)
                Into[0] = Pixel[2], Into[1] = Pixel[1], Into[2] = Pixel[0];
            const uint8_t* Row = Rgb.data();
            std::copy_n(Row, 3, Out);
            for (size_t I = 3; I < Bytes; ++I)
                Out[I] = uint8_t(Row[I] - Row[I - 3]);
        },
        Threads);
}

std::string EncodePng(const TRgbaImage& Image, int Threads) {
    if (Image.Empty())
        throw EInvalidGraphicOperation("PNG: the picture is empty");
    CheckFormatSize("PNG", Image.Width, Image.Height, MaxPngSide);
    const size_t RowBytes = size_t(Image.Width) * 4;
    return WritePng(
        uint32_t(Image.Width), uint32_t(Image.Height), 4, nullptr,
        [&Image, RowBytes](int32_t Y, uint8_t* Out) {
            const uint8_t* Row = Image.Row(Y);
            std::copy_n(Row, 4, Out);
            for (size_t I = 4; I < RowBytes; ++I)
                Out[I] = uint8_t(Row[I] - Row[I - 4]);
        },
        Threads);
}
