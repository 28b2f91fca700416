// PNG image data for a run of rows that repeat the row above: each row the
// Up filter's byte and zeros, deflated by zlib's run-length strategy, and
// kept for the thread's next picture, since a data run's pictures share
// their plain margins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TDeflatedRows {
    // A raw deflate stream that another follows (it ends on a byte boundary
    // without a final block), or, for the last rows, one that ends.
    std::string Deflated;
    // The Adler-32 of the rows' filtered bytes, for the stream's own.
    uint32_t Adler = 1;
};

// Rows rows of RowBytes bytes (the filter byte and the pixels'), each the Up
// filter and zeros; Last ends the stream. Raises EInvalidGraphicOperation when
// zlib cannot compress them.
TDeflatedRows DeflateRepeatedRows(size_t RowBytes, uint32_t Rows, bool Last);
