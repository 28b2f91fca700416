// PNG written by our own chunk writer, its image data deflated by libdeflate
// (a large picture's in pieces on several threads, joined into one stream):
// the same level, filter and chunk sizes as libpng with zlib gave, the same
// pixels, in less time.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/FormatLimits.h"
#include "platform/writers/DeflateJoin.h"
#include "platform/writers/ImageWriters.h"
#include "platform/writers/RepeatedRows.h"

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
// Rows repeating the row above are deflated apart from the rest from this
// many bytes on: a shorter run saves less than the codes the rows after it
// start again cost.
constexpr size_t MinRunBytes = size_t(1) << 14;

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

// A stretch of rows deflated as one piece: rows that repeat the row above,
// taken from the kept runs, or any rows, filtered and given to libdeflate.
struct TPiece {
    uint32_t First = 0, End = 0;
    bool Repeats = false;
    std::string Deflated;
    uLong Adler = 1;
};

// Where the rows are cut: every run of at least MinRunBytes of rows repeating
// the row above is a piece of its own, and the rows
// between runs are cut into pieces of at most about PieceBytes, shared out
// evenly. The cuts depend on the pixels and the size alone.
std::vector<TPiece> CutRows(uint32_t Height, size_t RowBytes, const std::vector<bool>& Repeats) {
    const uint32_t MinRun = uint32_t(std::max<size_t>(2, (MinRunBytes + RowBytes - 1) / RowBytes));
    std::vector<TPiece> Pieces;
    const auto AddRows = [&](uint32_t First, uint32_t End) {
        if (First == End)
            return;
        const size_t Wanted = ((End - First) * RowBytes + PieceBytes - 1) / PieceBytes;
        const uint32_t PerPiece = uint32_t((End - First + Wanted - 1) / Wanted);
        for (uint32_t At = First; At < End; At += PerPiece)
            Pieces.push_back(TPiece{At, std::min(End, At + PerPiece), false, {}, 1});
    };
    uint32_t Open = 0; // the first row not yet in a piece
    for (uint32_t Y = 1; Y < Height;) {
        if (!Repeats[Y]) {
            ++Y;
            continue;
        }
        uint32_t End = Y;
        while (End < Height && Repeats[End])
            ++End;
        if (End - Y >= MinRun) {
            AddRows(Open, Y);
            Pieces.push_back(TPiece{Y, End, true, {}, 1});
            Open = End;
        }
        Y = End;
    }
    AddRows(Open, Height);
    return Pieces;
}

// The image data of Height rows as one zlib stream. A row that repeats the
// row above (Repeats(Y)) is Up-filtered, to zeros; the others are Sub-filtered
// by Filter. Rows are deflated in pieces (CutRows) on up to Threads threads
// and joined, so the bytes are the same whatever the number of threads; only
// a piece's rows at a time are held filtered, one piece a thread. Image data
// in one piece is deflated whole, as libdeflate gives it.
template <class TFilter, class TRepeats>
std::string DeflateRows(uint32_t Height, size_t RowBytes, TFilter Filter, TRepeats RepeatsAbove,
                        int Threads) {
    std::vector<bool> Repeats(Height, false);
    for (uint32_t Y = 1; Y < Height; ++Y)
        Repeats[Y] = RepeatsAbove(int32_t(Y));
    const auto FillRows = [&](uint8_t* Raw, uint32_t First, uint32_t End) {
        for (uint32_t Y = First; Y < End; ++Y) {
            uint8_t* Row = Raw + size_t(Y - First) * RowBytes;
            if (Repeats[Y]) {
                Row[0] = 2; // Up
                std::fill_n(Row + 1, RowBytes - 1, uint8_t(0));
            } else {
                Row[0] = 1; // Sub
                Filter(int32_t(Y), Row + 1);
            }
        }
    };
    std::vector<TPiece> Pieces = CutRows(Height, RowBytes, Repeats);
    if (Pieces.size() == 1) {
        const TPieceDeflater& Deflater = TPieceDeflater::ForThisThread(RowBytes * Height, true);
        FillRows(Deflater.Raw(), 0, Height);
        return Deflater.Deflate(RowBytes * Height);
    }

    size_t Largest = 0;
    for (const TPiece& Piece : Pieces)
        if (!Piece.Repeats)
            Largest = std::max(Largest, (Piece.End - Piece.First) * RowBytes);
    std::atomic<size_t> Next{0};
    std::mutex Lock;
    std::exception_ptr Failure;
    const auto Work = [&] {
        try {
            for (size_t At = Next++; At < Pieces.size(); At = Next++) {
                TPiece& Piece = Pieces[At];
                const bool Last = At + 1 == Pieces.size();
                if (Piece.Repeats) {
                    TDeflatedRows Run =
                        DeflateRepeatedRows(RowBytes, Piece.End - Piece.First, Last);
                    Piece.Deflated = std::move(Run.Deflated);
                    Piece.Adler = Run.Adler;
                    continue;
                }
                const TPieceDeflater& Deflater = TPieceDeflater::ForThisThread(Largest, false);
                const size_t Size = (Piece.End - Piece.First) * RowBytes;
                FillRows(Deflater.Raw(), Piece.First, Piece.End);
                Piece.Adler = libdeflate_adler32(1, Deflater.Raw(), Size);
                Piece.Deflated = Deflater.Deflate(Size);
                if (!Last)
                    MakeJoinable(Piece.Deflated);
            }
        } catch (...) {
            const std::lock_guard Guard(Lock);
            if (!Failure)
                Failure = std::current_exception();
            Next = Pieces.size();
        }
    };
    {
        // Image data of a piece's size or less is not worth a thread.
        const size_t Helpers = RowBytes * Height > PieceBytes
                                   ? std::min(size_t(std::max(Threads, 1)), Pieces.size()) - 1
                                   : 0;
        std::vector<std::jthread> Started;
        for (size_t I = 0; I < Helpers; ++I) {
            try {
                Started.emplace_back(Work);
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
    for (const TPiece& Piece : Pieces)
        Size += Piece.Deflated.size();
    Stream.reserve(Size);
    uLong Adler = Pieces[0].Adler;
    for (size_t At = 0; At < Pieces.size(); ++At) {
        Stream += Pieces[At].Deflated;
        if (At > 0)
            Adler = adler32_combine(Adler, Pieces[At].Adler,
                                    z_off_t((Pieces[At].End - Pieces[At].First) * RowBytes));
    }
    PutBig32(Stream, uint32_t(Adler));
    return Stream;
}

// Writes a Width x Height PNG of Channels bytes a pixel (3: RGB, 4: RGBA);
// Filter fills one row's bytes after its filter-type byte, Sub-filtered, and
// may be called from several threads at once; Repeats(Y) says whether row Y
// (from 1) has the pixels of the row above.
template <class TFilter, class TRepeats>
std::string WritePng(uint32_t Width, uint32_t Height, int Channels, const uint8_t* Key,
                     TFilter Filter, TRepeats Repeats, int Threads) {
    const std::string Deflated =
        DeflateRows(Height, size_t(Width) * size_t(Channels) + 1, Filter, Repeats, Threads);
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
        [&Bitmap, Width](int32_t Y) {
            return std::equal(Bitmap.ScanLine(Y), Bitmap.ScanLine(Y) + size_t(Width) * 3,
                              Bitmap.ScanLine(Y - 1));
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
        [&Image, RowBytes](int32_t Y) {
            return std::equal(Image.Row(Y), Image.Row(Y) + RowBytes, Image.Row(Y - 1));
        },
        Threads);
}
