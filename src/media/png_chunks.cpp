/*
 * Walks the chunks by their length fields from the signature to IEND, checking neither CRCs nor
 * contents.
 */
#include "media/png_chunks.h"

#include "core/big_endian.h"

#include <cstring>

namespace {

const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const std::size_t ChunkOverhead = 12; // length, type, CRC

} // namespace

bool pngChunksComplete(const unsigned char* data, std::size_t size) {
    if (size < sizeof Signature || std::memcmp(data, Signature, sizeof Signature) != 0)
        return true; // not a PNG: the other decoders check their own input
    std::size_t at = sizeof Signature;
    // at never passes size, so the subtraction cannot wrap, and 12 remaining bytes guarantee that
    // the length read has a value.
    while (size - at >= ChunkOverhead) {
        const std::size_t length = *readBigEndian32(data, size, at);
        if (length > size - at - ChunkOverhead)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        // A first chunk of 13 data bytes moves at from 8 to 33.
        at += ChunkOverhead + length;
    }
    return false;
}
