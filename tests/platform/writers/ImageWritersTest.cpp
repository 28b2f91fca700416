/*
 * Encodes bitmaps in memory as PNG, JPEG, GIF, BMP and WebP and checks the result twice: by the
 * bytes at the offsets the formats prescribe, and by the pixels another decoder reads back. The
 * Writers fixture fills a 592 x 163 bitmap with noise and three known rows, which the pixel checks
 * rely on. Small helpers read integers and split a PNG into chunks. The larger PNG tests also
 * compare the encoder with a zlib-based one and with itself on other numbers of threads.
 */
#include "platform/writers/ImageWriters.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// 592 x 163 of noise (so the PNG needs several IDAT chunks), with a band of
// the window colour and two greys at the top.
void Fixture(TBitmap& Bitmap) {
    Bitmap.SetSize(592, 163);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 Generator(3);
    for (int32_t Y = 0; Y < 163; ++Y)
        for (int32_t X = 0; X < 592 * 3; ++X)
            Bitmap.ScanLine(Y)[X] = uint8_t(Generator());
    // This has to follow the noise, since it overwrites rows 0 to 2. Bytes are in the order blue,
    // green, red.
    for (int32_t X = 0; X < 592 * 3; ++X) {
        Bitmap.ScanLine(0)[X] = 0xF0; // the window colour
        Bitmap.ScanLine(1)[X] = 128;
        Bitmap.ScanLine(2)[X] = X % 3 == 0 ? 200 : 240; // blue 200, green and red 240
    }
}

QImage ReadBack(const std::string& Bytes, const char* Format) {
    QByteArray Data(Bytes.data(), qsizetype(Bytes.size()));
    QBuffer Buffer(&Data);
    QImageReader Reader(&Buffer, Format);
    // The reader opens the buffer itself. A failed read is reported with Qt's reason but does not
    // stop the caller, which then goes on with a null image.
    const QImage Image = Reader.read();
    EXPECT_FALSE(Image.isNull()) << Reader.errorString().toStdString();
    return Image;
}

// Each byte goes through uint8_t first: where char is signed, 0xF0 would otherwise widen to a
// negative number and spoil the higher bytes. The caller sees to it that four bytes exist at At.
uint32_t BigEndian(const std::string& Bytes, size_t At) {
    return uint32_t(uint8_t(Bytes[At])) << 24 | uint32_t(uint8_t(Bytes[At + 1])) << 16 |
           uint32_t(uint8_t(Bytes[At + 2])) << 8 | uint8_t(Bytes[At + 3]);
}

// Runs from the last byte to the first, so the byte at At ends up lowest: 36 00 00 00 in hex gives
// 54. Count may be at most 4, the width of the result.
uint32_t LittleEndian(const std::string& Bytes, size_t At, int Count) {
    uint32_t Value = 0;
    for (int I = Count - 1; I >= 0; --I)
        Value = Value << 8 | uint8_t(Bytes[At + size_t(I)]);
    return Value;
}

struct TChunk {
    std::string Type;
    std::string Data;
};

std::vector<TChunk> PngChunks(const std::string& Png) {
    std::vector<TChunk> Chunks;
    // Starts after the 8-byte signature. A chunk takes 12 bytes besides its data: length, type and
    // checksum, 4 each. The comparison includes equality so that the empty IEND, exactly 12 bytes
    // long, is still collected. The checksums are skipped, not verified.
    for (size_t At = 8; At + 12 <= Png.size();) {
        const uint32_t Length = BigEndian(Png, At);
        Chunks.push_back({Png.substr(At + 4, 4), Png.substr(At + 8, Length)});
        At += 12 + Length;
    }
    return Chunks;
}

class Writers : public testing::Test {
protected:
    Writers() { Fixture(Bitmap); }
    TBitmap Bitmap;
};

} // namespace

TEST_F(Writers, PngChunksFiltersAndCompression) {
    const std::string Png = EncodePng(Bitmap, clBtnFace);
    const std::vector<TChunk> Chunks = PngChunks(Png);
    // Header, transparency, at least one data chunk and the end; this must stop the test because
    // the lines below index into the list.
    ASSERT_GE(Chunks.size(), 4u);
    EXPECT_EQ(Chunks[0].Type, "IHDR");
    EXPECT_EQ(Chunks[0].Data.substr(8, 5), std::string("\x08\x02\x00\x00\x00", 5)); // RGB, 8 bits
    EXPECT_EQ(Chunks[1].Type, "tRNS");
    // The chunk holds red, green and blue as 16-bit numbers, so the 8-bit value 0xF0 becomes 00 F0
    // three times.
    EXPECT_EQ(Chunks[1].Data, std::string("\x00\xF0\x00\xF0\x00\xF0", 6));
    EXPECT_EQ(Chunks.back().Type, "IEND");
    std::string Deflated;
    int IdatChunks = 0;
    // Everything between tRNS and IEND must be image data, since a PNG's IDAT chunks have to
    // follow one another. Their contents form one zlib stream only when joined in order.
    for (size_t I = 2; I + 1 < Chunks.size(); ++I) {
        ASSERT_EQ(Chunks[I].Type, "IDAT");
        EXPECT_LE(Chunks[I].Data.size(), 65535u);
        Deflated += Chunks[I].Data;
        ++IdatChunks;
    }
    EXPECT_GT(IdatChunks, 1);
    EXPECT_EQ(uint8_t(Deflated[1]) >> 6, 2); // the level field libdeflate gives levels 6 and 7

    // A row is one filter byte and 592 * 3 colour bytes, 1777 in all, or 289651 for 163 rows.
    // RawSize goes in as the room available and comes back as the size written.
    std::vector<uint8_t> Raw(163 * (1 + 592 * 3));
    uLongf RawSize = uLongf(Raw.size());
    ASSERT_EQ(uncompress(Raw.data(), &RawSize, reinterpret_cast<const Bytef*>(Deflated.data()),
                         uLong(Deflated.size())),
              Z_OK);
    // No row here equals the one above it, as even the three plain rows differ from each other, so
    // none takes the Up filter.
    for (size_t Row = 0; Row < 163; ++Row)
        ASSERT_EQ(Raw[Row * (1 + 592 * 3)], 1) << "row " << Row; // the Sub filter

    const QImage Image = ReadBack(Png, "png");
    EXPECT_EQ(Image.pixel(5, 1), qRgb(128, 128, 128));
    EXPECT_EQ(qAlpha(Image.pixel(5, 0)), 0);                 // the window colour is transparent
    EXPECT_EQ(PngChunks(EncodePng(Bitmap))[1].Type, "IDAT"); // no tRNS without it
}

// libdeflate and zlib give other bytes and the same pixels, with and without
// a transparent colour and with straight alpha.
TEST_F(Writers, PngPixelsAreTheSameThroughLibdeflateAndZlib) {
    // A row of four channels is longer than the bitmap's, 2368 bytes against 1776, so the source
    // index wraps around; the XOR with X * 7 keeps the wrapped part from being a plain repeat.
    // Alpha takes many values this way.
    TRgbaImage Rgba(Bitmap.Width(), Bitmap.Height());
    for (int32_t Y = 0; Y < Rgba.Height; ++Y)
        for (int32_t X = 0; X < Rgba.Width * 4; ++X)
            Rgba.Row(Y)[X] = uint8_t(Bitmap.ScanLine(Y)[X % (Rgba.Width * 3)] ^ (X * 7));
    const std::pair<std::string, std::string> Pairs[] = {
        {EncodePng(Bitmap), EncodePngZlib(Bitmap)},
        {EncodePng(Bitmap, clBtnFace), EncodePngZlib(Bitmap, clBtnFace)},
        {EncodePng(Rgba), EncodePngZlib(Rgba)}};
    for (const auto& [Ours, Zlib] : Pairs) {
        const QImage A = ReadBack(Ours, "png"), B = ReadBack(Zlib, "png");
        // Two null images compare equal, so without this check two failed reads would pass.
        ASSERT_FALSE(A.isNull());
        EXPECT_EQ(A.format(), B.format());
        EXPECT_EQ(A, B);
    }
}

// Image data of more than a megabyte is deflated in pieces joined into one
// zlib stream: the same header, every row, the Adler-32 of all of them, and
// the same bytes on any number of threads.
TEST_F(Writers, PngPiecesDecodeAsOneStreamWhateverTheThreads) {
    std::mt19937 Generator(5);
    TBitmap Large;
    // With the filter bytes this is 800 * 3001 = 2400800 bytes, and the image with alpha has 500 *
    // 2801 = 1400500; both are above the megabyte from which pieces are made.
    Large.SetSize(1000, 800);
    TRgbaImage Rgba(700, 500);
    // Each row holds its own number in every byte but for 90 bytes of noise, which move along by
    // 90 from row to row: in row 2 they are bytes 180 to 269. The data thus mixes parts that
    // compress well with parts that do not.
    for (int32_t Y = 0; Y < 800; ++Y)
        for (int32_t X = 0; X < 3000; ++X)
            Large.ScanLine(Y)[X] = uint8_t(X / 90 == Y % 31 ? Generator() : Y);
    for (int32_t Y = 0; Y < Rgba.Height; ++Y)
        for (int32_t X = 0; X < Rgba.Width * 4; ++X)
            Rgba.Row(Y)[X] = uint8_t(Generator() % 4 == 0 ? Generator() : X);
    const std::pair<std::string, std::string> Pairs[] = {
        {EncodePng(Large, std::nullopt, 1), EncodePngZlib(Large)},
        {EncodePng(Rgba, 1), EncodePngZlib(Rgba)}};
    for (const auto& [Ours, Zlib] : Pairs) {
        // Ours is a reference into Pairs, so its address tells which pair this is. Taking the
        // pairs by value in the loop would break the comparison.
        const bool Alpha = &Ours == &Pairs[1].first;
        EXPECT_EQ(Alpha ? EncodePng(Rgba, 3) : EncodePng(Large, std::nullopt, 2), Ours);
        std::string Deflated;
        for (const TChunk& Chunk : PngChunks(Ours))
            if (Chunk.Type == "IDAT")
                Deflated += Chunk.Data;
        // The two-byte zlib header stands once, at the front of the joined pieces.
        EXPECT_EQ(Deflated.substr(0, 2), std::string("\x78\x9C", 2));
        const size_t Rows = Alpha ? 500 : 800, RowBytes = Alpha ? 1 + 700 * 4 : 1 + 1000 * 3;
        std::vector<uint8_t> Raw(Rows * RowBytes);
        uLongf RawSize = uLongf(Raw.size());
        // uncompress accepts the stream only if its Adler-32 matches the inflated data, so a
        // checksum wrongly combined from the pieces fails here. A short result would show in
        // RawSize below.
        ASSERT_EQ(uncompress(Raw.data(), &RawSize, reinterpret_cast<const Bytef*>(Deflated.data()),
                             uLong(Deflated.size())),
                  Z_OK);
        EXPECT_EQ(RawSize, Raw.size());
        EXPECT_EQ(ReadBack(Ours, "png"), ReadBack(Zlib, "png"));
    }
}

// Rows with the pixels of the row above are Up-filtered to zeros, the long
// runs of them deflated apart and joined: one colour, plain bands between
// noisy ones, a noisy row repeated, and a picture of several pieces. The
// stream inflates whole, each row with the filter it should have, to the
// pixels zlib's encoder gives, in the same bytes on any number of threads
// and when a run is deflated again or taken from the thread's kept ones.
TEST_F(Writers, PngRowsRepeatingTheRowAboveAreZerosAfterTheUpFilter) {
    std::mt19937 Generator(11);
    // The generator is captured by reference, so each call continues the sequence and no two noisy
    // rows are made from the same numbers.
    const auto Noise = [&Generator](uint8_t* Row, size_t Bytes) {
        for (size_t I = 0; I < Bytes; ++I)
            Row[I] = uint8_t(Generator());
    };
    struct TCase {
        const char* Name;
        int32_t Width, Height;
        std::vector<std::pair<int32_t, char>> Bands; // rows from: plain, noise, repeated noise
    };
    // In the second case rows 0 to 39 are plain, 40 to 69 noise, 70 to 119 one noisy row repeated,
    // 120 plain, 121 noise and the rest plain. Row 120 is a plain band too short to repeat
    // anything. The third case has 3.3 million colour bytes, 4.4 million with alpha.
    const TCase Cases[] = {
        {"one colour", 300, 200, {{0, 'p'}}},
        {"bands", 257, 300, {{0, 'p'}, {40, 'n'}, {70, 'r'}, {120, 'p'}, {121, 'n'}, {122, 'p'}}},
        {"several pieces", 1100, 1000, {{0, 'n'}, {10, 'p'}, {500, 'n'}, {700, 'r'}}}};
    for (const TCase& Case : Cases) {
        for (const bool Alpha : {false, true}) {
            SCOPED_TRACE(std::string(Case.Name) + (Alpha ? ", with alpha" : ""));
            const int32_t Channels = Alpha ? 4 : 3;
            TBitmap Opaque;
            Opaque.SetSize(Case.Width, Case.Height);
            TRgbaImage Rgba(Case.Width, Case.Height);
            const size_t Bytes = size_t(Case.Width) * size_t(Channels);
            std::vector<uint8_t> Repeated(Bytes);
            Noise(Repeated.data(), Bytes);
            for (int32_t Y = 0; Y < Case.Height; ++Y) {
                char Kind = 'p';
                // The last band that starts at or before Y wins, so the bands must be listed in
                // rising order: row 75 of the second case passes 0, 40 and 70 and ends as 'r'.
                for (const auto& [From, Band] : Case.Bands)
                    if (Y >= From)
                        Kind = Band;
                // Plain rows change their value at row 100, which breaks a plain run there: that
                // row differs from row 99 and needs the Sub filter again.
                uint8_t* Row = Alpha ? Rgba.Row(Y) : Opaque.ScanLine(Y);
                if (Kind == 'n')
                    Noise(Row, Bytes);
                else if (Kind == 'r')
                    std::copy(Repeated.begin(), Repeated.end(), Row);
                else
                    std::fill_n(Row, Bytes, uint8_t(Y < 100 ? 0xE0 : 0x30));
            }
            const std::string Ours = Alpha ? EncodePng(Rgba, 1) : EncodePng(Opaque, {}, 1);
            EXPECT_EQ(Alpha ? EncodePng(Rgba, 3) : EncodePng(Opaque, {}, 2), Ours);
            // The same call once more on the same thread, where a run kept from before may be
            // used; the bytes must not show it.
            EXPECT_EQ(Alpha ? EncodePng(Rgba, 1) : EncodePng(Opaque, {}, 1), Ours);

            std::string Deflated;
            for (const TChunk& Chunk : PngChunks(Ours))
                if (Chunk.Type == "IDAT")
                    Deflated += Chunk.Data;
            const size_t RowBytes = 1 + Bytes;
            // The spare byte gives a stream that is one byte too long room to inflate, so that the
            // size check below reports it.
            std::vector<uint8_t> Raw(size_t(Case.Height) * RowBytes + 1);
            uLongf RawSize = uLongf(Raw.size());
            ASSERT_EQ(uncompress(Raw.data(), &RawSize,
                                 reinterpret_cast<const Bytef*>(Deflated.data()),
                                 uLong(Deflated.size())),
                      Z_OK); // the Adler-32 of all the rows checked
            ASSERT_EQ(RawSize, Raw.size() - 1);
            for (int32_t Y = 0; Y < Case.Height; ++Y) {
                const uint8_t* Row = Alpha ? Rgba.Row(Y) : Opaque.ScanLine(Y);
                // Worked out from the source pixels, not from the encoder's choice. Row 0 has no
                // row above and always counts as not repeating.
                const bool Repeats =
                    Y > 0 &&
                    std::equal(Row, Row + Bytes, Alpha ? Rgba.Row(Y - 1) : Opaque.ScanLine(Y - 1));
                const uint8_t* Filtered = Raw.data() + size_t(Y) * RowBytes;
                // Filter 2 is Up, which stores the difference from the row above, and 1 is Sub.
                // For a repeated row each difference is zero.
                ASSERT_EQ(Filtered[0], Repeats ? 2 : 1) << "row " << Y;
                if (Repeats) {
                    ASSERT_EQ(std::count(Filtered + 1, Filtered + RowBytes, 0), RowBytes - 1)
                        << "row " << Y;
                }
            }
            EXPECT_EQ(ReadBack(Ours, "png"),
                      ReadBack(Alpha ? EncodePngZlib(Rgba) : EncodePngZlib(Opaque), "png"));
        }
    }
}

TEST_F(Writers, JpegIsBaselineAtFullQuality) {
    const std::string Jpeg = EncodeJpeg(Bitmap);
    EXPECT_EQ(Jpeg.substr(0, 2), "\xFF\xD8");
    // The name follows the 2-byte start marker, the 2-byte APP0 marker and its 2-byte length.
    EXPECT_EQ(Jpeg.substr(6, 5), std::string("JFIF\0", 5));
    const size_t Sof = Jpeg.find("\xFF\xC0");
    ASSERT_NE(Sof, std::string::npos);
    EXPECT_EQ(Jpeg.find("\xFF\xC2"), std::string::npos); // not progressive
    // Counted from the marker: length at 2, precision at 4, height at 5, width at 7, number of
    // components at 9. Then come three bytes for each component, with the sampling factors in the
    // middle one: 11, 14 and 17.
    EXPECT_EQ(uint8_t(Jpeg[Sof + 9]), 3);                // three components
    EXPECT_EQ(uint8_t(Jpeg[Sof + 11]), 0x22);            // Y sampled 2 x 2
    EXPECT_EQ(uint8_t(Jpeg[Sof + 14]), 0x11);
    EXPECT_EQ(uint8_t(Jpeg[Sof + 17]), 0x11);
    int Tables = 0;
    for (size_t At = Jpeg.find("\xFF\xDB"); At != std::string::npos && At < Sof;
         At = Jpeg.find("\xFF\xDB", At + 2)) {
        // The length counts its own two bytes but not the marker, so the segment ends at At + 2 +
        // Length. One segment may hold several tables of 65 bytes, an identifying byte and 64
        // divisors: a length of 132 gives tables at At + 4 and At + 69. Divisors of 1 are the
        // finest quantisation.
        const size_t Length = (uint8_t(Jpeg[At + 2]) << 8) | uint8_t(Jpeg[At + 3]);
        for (size_t Table = At + 4; Table < At + 2 + Length; Table += 65, ++Tables)
            for (size_t I = 1; I <= 64; ++I)
                ASSERT_EQ(uint8_t(Jpeg[Table + I]), 1) << "table " << Tables;
    }
    EXPECT_EQ(Tables, 2);
    // Only the size is compared, because JPEG does not keep noise exactly.
    EXPECT_EQ(ReadBack(Jpeg, "jpeg").size(), QSize(592, 163));
}

TEST_F(Writers, GifMapsEveryChannelToSixLevels) {
    // The limits equal (Value + 3) / 51 in whole numbers: 47 gives 0, 48 gives 1 and 252 gives 5.
    // This is not the nearest level, as 47 is closer to 51 than to 0.
    for (int Value = 0; Value < 256; ++Value)
        EXPECT_EQ(GifLevel(Value), Value < 48    ? 0
                                   : Value < 99  ? 1
                                   : Value < 150 ? 2
                                   : Value < 201 ? 3
                                   : Value < 252 ? 4
                                                 : 5)
            << Value;
    const std::string Gif = EncodeGif(Bitmap);
    EXPECT_EQ(Gif.substr(0, 6), "GIF89a");
    EXPECT_EQ(uint8_t(Gif[10]) & 0x87, 0x87); // a global table of 256 entries
    // The table follows the 6-byte signature and the 7-byte screen descriptor.
    const size_t Table = 13;
    for (int Index = 0; Index < 216; ++Index) {
        // The index is 36 * red + 6 * green + blue, each a level from 0 to 5. Entry 86 is 2, 2, 2
        // and so the grey 102, to which 128 is mapped.
        EXPECT_EQ(uint8_t(Gif[Table + Index * 3]), Index / 36 * 51);
        EXPECT_EQ(uint8_t(Gif[Table + Index * 3 + 1]), Index / 6 % 6 * 51);
        EXPECT_EQ(uint8_t(Gif[Table + Index * 3 + 2]), Index % 6 * 51);
    }
    EXPECT_EQ(Gif[13 + 768], ','); // the image follows the table: no control extension
    const QImage Image = ReadBack(Gif, "gif");
    EXPECT_EQ(Image.pixel(3, 1), qRgb(102, 102, 102)); // 128
    EXPECT_EQ(Image.pixel(3, 2), qRgb(204, 204, 153)); // 240 and 200
    EXPECT_EQ(Image.pixel(3, 0), qRgb(204, 204, 204)); // the window colour: opaque here
}

TEST_F(Writers, GifMarksExactlyThePanelColourTransparent) {
    const std::string Gif = EncodeGif(Bitmap, clBtnFace);
    const size_t Control = 13 + 768; // right after the global colour table
    ASSERT_EQ(Gif.substr(Control, 3), "\x21\xF9\x04");
    EXPECT_EQ(uint8_t(Gif[Control + 3]) & 1, 1);
    // Entry 216 is the first after the 6 x 6 x 6 colour cube, so the transparent colour takes no
    // place from the mapped ones.
    EXPECT_EQ(uint8_t(Gif[Control + 6]), 216);
    EXPECT_EQ(Gif.substr(13 + 216 * 3, 3), "\xF0\xF0\xF0");
    const QImage Image = ReadBack(Gif, "gif");
    EXPECT_EQ(qAlpha(Image.pixel(3, 0)), 0);
    // Only an exact match becomes transparent; this pixel differs from the panel colour in blue
    // alone and still goes to the cube.
    EXPECT_EQ(Image.pixel(3, 2), qRgb(204, 204, 153)); // near the panel colour: opaque
}

TEST_F(Writers, BmpHeadersAndRows) {
    const std::string Bmp = EncodeBmp(Bitmap);
    EXPECT_EQ(Bmp.substr(0, 2), "BM");
    EXPECT_EQ(LittleEndian(Bmp, 2, 4), Bmp.size());
    // The pixels start after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(LittleEndian(Bmp, 10, 4), 54u);
    EXPECT_EQ(LittleEndian(Bmp, 14, 4), 40u);
    EXPECT_EQ(LittleEndian(Bmp, 18, 4), 592u);
    // A positive height means that the rows are stored from the bottom up; reading pixel (7, 100)
    // below confirms the order.
    EXPECT_EQ(LittleEndian(Bmp, 22, 4), 163u);
    EXPECT_EQ(LittleEndian(Bmp, 26, 2), 1u);
    EXPECT_EQ(LittleEndian(Bmp, 28, 2), 32u);
    EXPECT_EQ(LittleEndian(Bmp, 30, 4), 0u);
    EXPECT_EQ(Bmp.size(), 54u + 592 * 163 * 4);
    const QImage Image = ReadBack(Bmp, "bmp");
    ASSERT_EQ(Image.size(), QSize(592, 163));
    const uint8_t* Pixel = Bitmap.ScanLine(100) + 7 * 3;
    // The fourth byte of a pixel is masked out, so only the colours count.
    EXPECT_EQ(Image.pixel(7, 100) & 0xFFFFFF, qRgb(Pixel[2], Pixel[1], Pixel[0]) & 0xFFFFFF);
}

// Decoded by libwebp itself: red, green, blue, alpha.
std::vector<uint8_t> DecodeWebp(const std::string& Bytes, int& Width, int& Height) {
    uint8_t* Pixels = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size(),
                                     &Width, &Height);
    EXPECT_NE(Pixels, nullptr);
    // libwebp owns the decoded block, so it is copied before being freed. After a failed decode
    // the copy is empty, and the callers' size or content checks go on to fail.
    std::vector<uint8_t> Copy(Pixels,
                              Pixels + (Pixels != nullptr ? size_t(Width) * Height * 4 : 0));
    WebPFree(Pixels);
    return Copy;
}

TEST_F(Writers, WebpIsLosslessToTheLastBitUnlessGivenAQuality) {
    int Width = 0, Height = 0;
    const std::vector<uint8_t> Opaque = DecodeWebp(EncodeWebp(Bitmap), Width, Height);
    ASSERT_EQ(Width, 592);
    ASSERT_EQ(Height, 163);
    for (int32_t Y = 0; Y < 163; ++Y)
        for (int32_t X = 0; X < 592; ++X) {
            // The bitmap stores blue first and libwebp returns red first, hence the crossed
            // indices.
            const uint8_t* Bgr = Bitmap.ScanLine(Y) + X * 3;
            const uint8_t* Rgba = &Opaque[(size_t(Y) * 592 + X) * 4];
            ASSERT_EQ(Rgba[0], Bgr[2]);
            ASSERT_EQ(Rgba[1], Bgr[1]);
            ASSERT_EQ(Rgba[2], Bgr[0]);
            ASSERT_EQ(Rgba[3], 255);
        }

    // Straight alpha, the colour under transparent pixels included.
    TRgbaImage Image(61, 37);
    std::mt19937 Generator(5);
    for (uint8_t& Byte : Image.Pixels)
        Byte = uint8_t(Generator());
    // Alpha is every fourth byte, and a step of 40 bytes makes every tenth pixel fully
    // transparent. An encoder free to change invisible colours would alter exactly these and fail
    // the comparison.
    for (size_t I = 3; I < Image.Pixels.size(); I += 40)
        Image.Pixels[I] = 0;
    EXPECT_EQ(DecodeWebp(EncodeWebp(Image), Width, Height), Image.Pixels);

    // Lossy: smaller, and close.
    const std::string Lossless = EncodeWebp(Bitmap);
    const std::string Lossy = EncodeWebp(Bitmap, 90);
    EXPECT_LT(Lossy.size(), Lossless.size());
    const std::vector<uint8_t> Near = DecodeWebp(Lossy, Width, Height);
    ASSERT_EQ(Near.size(), Opaque.size());
    EXPECT_EQ(Near[3], 255);
    EXPECT_NEAR(Near[1], 0xF0, 8); // the band of the window colour, the noise aside

    // One pixel beyond the limit, and a single row keeps the bitmap small. This discards the
    // fixture's picture, so it comes last.
    Bitmap.SetSize(16384, 1);
    try {
        EncodeWebp(Bitmap);
        ADD_FAILURE() << "a side beyond WebP's limit is written";
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(),
                  "WebP: a WebP picture is at most 16383 x 16383 pixels; this one is 16384 x 1.");
    }
}
