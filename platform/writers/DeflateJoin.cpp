// The block walker reads the codes of a deflate stream (RFC 1951) only as
// far as it needs to step over them: code lengths, Huffman codes and their
// extra bits; no byte of output is made and no distance is checked.
#include "platform/writers/DeflateJoin.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Finds where the last block of a raw deflate stream starts and ends, and edits the stream so that
// another can follow it. A bit reader feeds Huffman tables, which the block skippers use to step
// over codes until the end-of-block symbol. FindLastBlock repeats this block by block until one is
// marked final; MakeJoinable then clears that mark and appends an empty stored block. The reader's
// position is the state they all share, so each field must be read in stream order. Malformed or
// truncated data ends in the exception thrown here.
[[noreturn]] void NotAStream() {
    throw EInvalidGraphicOperation("deflate: the compressed data is not a complete stream");
}

// Bits least significant first, as deflate packs them; reading past the end
// is an error.
class TBitReader {
public:
    TBitReader(const uint8_t* Data, size_t Size) : FData(Data), FBits(Size * 8) {}

    size_t Position() const { return FAt; }

    // The next Count (at most 16) bits, not consumed; zeros past the end.
    uint32_t Peek(int Count) const {
        // Three bytes are enough for 16 bits at any offset: at worst 7 bits are shifted out and 7
        // + 16 = 23.
        const size_t Byte = FAt / 8;
        uint32_t Window = 0;
        for (size_t I = 0; I < 3 && Byte + I < FBits / 8; ++I)
            Window |= uint32_t(FData[Byte + I]) << (8 * I);
        return (Window >> (FAt % 8)) & ((1u << Count) - 1);
    }

    void Skip(size_t Count) {
        // Keeps FAt from passing FBits, so this subtraction cannot wrap.
        if (Count > FBits - FAt)
            NotAStream();
        FAt += Count;
    }

    uint32_t Read(int Count) {
        // Peek pads with zeros past the end; it is Skip that raises the error, so a padded value
        // is never returned.
        const uint32_t Value = Peek(Count);
        Skip(size_t(Count));
        return Value;
    }

    // The outer remainder makes this 0 on a byte boundary; at bit 3 of a byte it skips 5.
    void SkipToByte() { Skip((8 - FAt % 8) % 8); }

private:
    const uint8_t* FData;
    size_t FBits;
    size_t FAt = 0;
};

constexpr int MaxCodeLength = 15;

// A canonical Huffman code as a table of every MaxBits-bit window: the
// symbol its first bits spell and how many bits that took.
class THuffman {
public:
    // Counts the codes of each length, derives the first code of each length, then hands codes out
    // in symbol order. Lengths {2, 1, 2} give symbol 1 the code 0, symbol 0 the code 10 and symbol
    // 2 the code 11. Each length must be at most MaxCodeLength, as it indexes PerLength.
    THuffman(const uint8_t* Lengths, int Count) {
        std::array<int, MaxCodeLength + 1> PerLength{};
        for (int Symbol = 0; Symbol < Count; ++Symbol)
            ++PerLength[Lengths[Symbol]];
        // Symbols of length 0 have no code; left in, their count would shift the first code of
        // length 1.
        PerLength[0] = 0;
        for (int Length = 1; Length <= MaxCodeLength; ++Length)
            if (PerLength[Length] > 0)
                FMaxBits = Length;
        if (FMaxBits == 0)
            return; // no codes: any use of the table is an error
        FTable.assign(size_t(1) << FMaxBits, TEntry{});
        std::array<uint32_t, MaxCodeLength + 2> Next{};
        uint32_t Code = 0;
        for (int Length = 1; Length <= MaxCodeLength; ++Length) {
            Code = (Code + uint32_t(PerLength[Length - 1])) << 1;
            Next[Length] = Code;
        }
        for (int Symbol = 0; Symbol < Count; ++Symbol) {
            const int Length = Lengths[Symbol];
            if (Length == 0)
                continue;
            const uint32_t Canonical = Next[Length]++;
            // Lengths {1, 1, 1} fail here: the third symbol would get code 2, which does not fit
            // one bit. Too few codes are accepted, and the unfilled entries keep length 0, which
            // Decode rejects.
            if (Canonical >= (1u << Length))
                NotAStream(); // more codes of this length than fit
            // Huffman codes are packed from their top bit while the reader delivers the first bit
            // lowest, so the code is mirrored to index the table.
            uint32_t Reversed = 0;
            for (int Bit = 0; Bit < Length; ++Bit)
                Reversed |= ((Canonical >> Bit) & 1u) << (Length - 1 - Bit);
            // Fills every window whose low Length bits are the code. With a longest code of 2
            // bits, the one-bit code 0 takes windows 0 and 2.
            for (uint32_t Window = Reversed; Window < FTable.size(); Window += 1u << Length)
                FTable[Window] = TEntry{uint16_t(Symbol), uint8_t(Length)};
        }
    }

    int Decode(TBitReader& Bits) const {
        if (FMaxBits == 0)
            NotAStream();
        // The window may reach past the end of the data near the stream's last code; only the bits
        // the code really uses are then required to exist.
        const TEntry Entry = FTable[Bits.Peek(FMaxBits)];
        if (Entry.Length == 0)
            NotAStream();
        Bits.Skip(Entry.Length);
        return Entry.Symbol;
    }

private:
    struct TEntry {
        uint16_t Symbol = 0;
        uint8_t Length = 0;
    };
    std::vector<TEntry> FTable;
    int FMaxBits = 0;
};

constexpr std::array<uint8_t, 29> LengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint8_t, 30> DistanceExtraBits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                       4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                       9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Steps over one block's codes up to and with its end-of-block code.
void SkipCodes(TBitReader& Bits, const THuffman& Literals, const THuffman& Distances) {
    for (;;) {
        const int Symbol = Literals.Decode(Bits);
        if (Symbol < 256)
            continue;
        if (Symbol == 256)
            return;
        // The fixed code also assigns codes to symbols 286 and 287, which stand for no length and
        // would index past the extra-bits table.
        if (Symbol > 285)
            NotAStream();
        Bits.Skip(LengthExtraBits[size_t(Symbol - 257)]);
        const int Distance = Distances.Decode(Bits);
        // Likewise the fixed distance code has 32 symbols, but only 0 to 29 are distances.
        if (Distance >= 30)
            NotAStream();
        Bits.Skip(DistanceExtraBits[size_t(Distance)]);
    }
}

void SkipFixedBlock(TBitReader& Bits) {
    // Built once, on first use; the language makes this initialisation thread-safe.
    static const auto Codes = [] {
        std::array<uint8_t, 288> Literal{};
        std::fill(Literal.begin(), Literal.begin() + 144, 8);
        std::fill(Literal.begin() + 144, Literal.begin() + 256, 9);
        std::fill(Literal.begin() + 256, Literal.begin() + 280, 7);
        std::fill(Literal.begin() + 280, Literal.end(), 8);
        std::array<uint8_t, 32> Distance{};
        Distance.fill(5);
        return std::pair<THuffman, THuffman>{THuffman(Literal.data(), 288),
                                             THuffman(Distance.data(), 32)};
    }();
    SkipCodes(Bits, Codes.first, Codes.second);
}

void SkipDynamicBlock(TBitReader& Bits) {
    const int LiteralCount = int(Bits.Read(5)) + 257;
    const int DistanceCount = int(Bits.Read(5)) + 1;
    const int LengthCodeCount = int(Bits.Read(4)) + 4;
    static constexpr std::array<uint8_t, 19> Order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
    // Lengths the stream leaves out stay 0, meaning the symbol is unused.
    std::array<uint8_t, 19> LengthCodeLengths{};
    for (int I = 0; I < LengthCodeCount; ++I)
        LengthCodeLengths[Order[size_t(I)]] = uint8_t(Bits.Read(3));
    const THuffman LengthCodes(LengthCodeLengths.data(), 19);

    std::array<uint8_t, 286 + 30> Lengths{};
    const int Total = LiteralCount + DistanceCount;
    for (int At = 0; At < Total;) {
        const int Symbol = LengthCodes.Decode(Bits);
        if (Symbol < 16) {
            Lengths[size_t(At++)] = uint8_t(Symbol);
            continue;
        }
        uint8_t Repeated = 0;
        int Times = 0;
        // Symbol 16 repeats the previous length 3 to 6 times, so it cannot come first; 17 writes 3
        // to 10 zeros and the remaining symbol, 18, writes 11 to 138.
        if (Symbol == 16) {
            if (At == 0)
                NotAStream();
            Repeated = Lengths[size_t(At - 1)];
            Times = 3 + int(Bits.Read(2));
        } else if (Symbol == 17) {
            Times = 3 + int(Bits.Read(3));
        } else {
            Times = 11 + int(Bits.Read(7));
        }
        if (Times > Total - At)
            NotAStream();
        std::fill_n(Lengths.begin() + At, Times, Repeated);
        At += Times;
    }
    if (LiteralCount > 286 || DistanceCount > 30 || Lengths[256] == 0)
        NotAStream();
    SkipCodes(Bits, THuffman(Lengths.data(), LiteralCount),
              THuffman(Lengths.data() + LiteralCount, DistanceCount));
}

} // namespace

TLastBlock FindLastBlock(const uint8_t* Data, size_t Size) {
    TBitReader Bits(Data, Size);
    for (;;) {
        TLastBlock Block;
        // Taken before the header is read, so it points at the final flag itself.
        Block.FinalBit = Bits.Position();
        const bool Final = Bits.Read(1) != 0;
        switch (Bits.Read(2)) {
        case 0: {
            // A stored block's length starts on a byte boundary; the bits between are ignored.
            Bits.SkipToByte();
            const uint32_t Length = Bits.Read(16);
            if ((Bits.Read(16) ^ 0xFFFFu) != Length)
                NotAStream();
            Bits.Skip(size_t(Length) * 8);
            break;
        }
        case 1:
            SkipFixedBlock(Bits);
            break;
        case 2:
            SkipDynamicBlock(Bits);
            break;
        default:
            NotAStream();
        }
        if (Final) {
            Block.EndBit = Bits.Position();
            return Block;
        }
    }
}

// The walk comes before any change, so Piece is untouched if it is no complete stream.
void MakeJoinable(std::string& Piece) {
    const TLastBlock Last =
        FindLastBlock(reinterpret_cast<const uint8_t*>(Piece.data()), Piece.size());
    Piece[Last.FinalBit / 8] = char(Piece[Last.FinalBit / 8] & ~(1 << (Last.FinalBit % 8)));
    // A stored block's header (not final, type 0) in three zero bits, zeros to
    // the byte's end, then its length 0 and the length's complement.
    const size_t Byte = Last.EndBit / 8;
    // Drops whatever follows the last block. If the block ends exactly on a byte boundary this may
    // instead add a byte, which the mask below leaves at 0.
    Piece.resize(Byte + 1);
    Piece[Byte] = char(Piece[Byte] & ((1 << (Last.EndBit % 8)) - 1));
    // Rounds up to hold three header bits: an EndBit of 21 gives 3 bytes, the header just fitting,
    // while 22 gives 4.
    Piece.resize((Last.EndBit + 3 + 7) / 8, '\0');
    // The count is given because the literal contains zero bytes, at which a plain append would
    // stop.
    Piece.append("\x00\x00\xFF\xFF", 4);
}
