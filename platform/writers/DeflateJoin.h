// Joining raw deflate streams into one, the way a parallel compressor does:
// each piece but the last is made to go on instead of ending, and to stop on
// a byte boundary, so that the next piece's bytes follow it as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the last block of a complete raw deflate stream lies, in bits from
// its start: the bit of its header that marks it final, and the bit just
// after its end-of-block code.
struct TLastBlock {
    size_t FinalBit = 0;
    size_t EndBit = 0;
};

// Walks the stream's blocks, decoding their codes without producing any
// output. Raises EInvalidGraphicOperation when the data is no complete stream.
TLastBlock FindLastBlock(const uint8_t* Data, size_t Size);

// Makes Piece, a complete raw deflate stream, one that another follows: its
// last block no longer ends the stream, and an empty stored block after it
// brings the stream to a byte boundary (the flush zlib calls a sync flush).
void MakeJoinable(std::string& Piece);
