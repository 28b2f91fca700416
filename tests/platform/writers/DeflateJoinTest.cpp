#include "platform/writers/DeflateJoin.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Deflate(const std::string& Data, int Level) {
    libdeflate_compressor* Compressor = libdeflate_alloc_compressor(Level);
    std::string Out(libdeflate_deflate_compress_bound(Compressor, Data.size()), '\0');
    Out.resize(
        libdeflate_deflate_compress(Compressor, Data.data(), Data.size(), Out.data(), Out.size()));
    libdeflate_free_compressor(Compressor);
    return Out;
}

// zlib's own inflate of a raw stream; an error or data after the stream's
// end fails the test.
std::string Inflate(const std::string& Stream, size_t Expected) {
    z_stream Z{};
    EXPECT_EQ(inflateInit2(&Z, -15), Z_OK);
    std::string Out(Expected + 1, '\0');
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Stream.data()));
    Z.avail_in = uInt(Stream.size());
    Z.next_out = reinterpret_cast<Bytef*>(Out.data());
    Z.avail_out = uInt(Out.size());
    EXPECT_EQ(inflate(&Z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(Z.avail_in, 0u);
    Out.resize(Z.total_out);
    inflateEnd(&Z);
    return Out;
}

// Data whose pieces libdeflate writes as stored, fixed-code and dynamic-code
// blocks, several of them for the long ones.
std::vector<std::string> Kinds() {
    std::mt19937 Random(7);
    std::string Noise(200000, '\0'), Rows, Text;
    for (char& Byte : Noise)
        Byte = char(Random());
    for (int Y = 0; Y < 3000; ++Y)
        for (int X = 0; X < 600; ++X)
            Rows.push_back(char(X / 40 == Y % 7 ? Y : (Random() % 16 == 0 ? Random() : 0)));
    for (int I = 0; I < 5000; ++I)
        Text += "piece " + std::to_string(I * I % 977) + ", ";
    return {Noise, std::string(300000, 'x'), "ab", Rows, Text, std::string(1, '\0')};
}

} // namespace

TEST(DeflateJoin, PiecesMadeJoinableInflateAsOneStream) {
    for (const int Level : {0, 1, 7, 12}) {
        for (const std::string& Data : Kinds()) {
            SCOPED_TRACE("level " + std::to_string(Level) + ", " + std::to_string(Data.size()) +
                         " bytes");
            const size_t Third = Data.size() / 3;
            const std::string Parts[] = {Data.substr(0, Third), Data.substr(Third, Third),
                                         Data.substr(2 * Third)};
            std::string Joined;
            for (size_t I = 0; I < 3; ++I) {
                std::string Piece = Deflate(Parts[I], Level);
                const TLastBlock Last =
                    FindLastBlock(reinterpret_cast<const uint8_t*>(Piece.data()), Piece.size());
                EXPECT_EQ((Last.EndBit + 7) / 8, Piece.size());
                if (I < 2) {
                    MakeJoinable(Piece);
                    // The empty stored block ends on a byte boundary.
                    EXPECT_EQ(Piece.substr(Piece.size() - 4), std::string("\0\0\xFF\xFF", 4));
                }
                Joined += Piece;
            }
            EXPECT_EQ(Inflate(Joined, Data.size()), Data);
        }
    }
}

TEST(DeflateJoin, WhatIsNoCompleteStreamIsRefused) {
    const std::string Whole = Deflate(Kinds()[3], 7);
    const std::vector<std::string> Broken = {
        "",
        Whole.substr(0, Whole.size() / 2),      // cut short
        std::string("\x07", 1),                 // a block of the reserved type 3
        std::string("\x01\x05\x00\x00\x00", 5), // stored, with a wrong complement
        std::string("\x00\x00\x00\xFF\xFF", 5), // a stored block that is not the last
    };
    for (const std::string& Data : Broken)
        EXPECT_THROW(FindLastBlock(reinterpret_cast<const uint8_t*>(Data.data()), Data.size()),
                     EInvalidGraphicOperation)
            << Data.size();
}
