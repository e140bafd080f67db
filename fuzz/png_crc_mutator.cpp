// libFuzzer's mutations nearly always break a chunk's CRC, and libpng gives up at the
// first critical chunk whose CRC is wrong: most mutants of a PNG would never reach the
// decoder. So the CRCs are made right again after each mutation, except in one mutant
// of eight, which keeps the CRC checks themselves under test.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <zlib.h>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const size_t LengthBytes = 4;
const size_t TypeBytes = 4;
const size_t CrcBytes = 4;
const unsigned int MutantsLeftBroken = 8; // one in this many keeps its CRCs as mutated

uint32_t readBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void writeBigEndian32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (24 - 8 * i));
}

// Rewrites the CRC of every whole chunk; what follows a chunk that runs past the end is
// left alone.
void fixChunkCrcs(uint8_t* data, size_t size) {
    if (size < sizeof Signature || std::memcmp(data, Signature, sizeof Signature) != 0)
        return;
    size_t at = sizeof Signature;
    while (size - at >= LengthBytes + TypeBytes + CrcBytes) {
        const size_t length = readBigEndian32(data + at);
        if (length > size - at - (LengthBytes + TypeBytes + CrcBytes))
            return;
        uint8_t* type = data + at + LengthBytes;
        const uLong crc = crc32(crc32(0, Z_NULL, 0), type, uInt(TypeBytes + length));
        writeBigEndian32(type + TypeBytes + length, uint32_t(crc));
        at += LengthBytes + TypeBytes + length + CrcBytes;
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % MutantsLeftBroken != 0)
        fixChunkCrcs(data, size);
    return size;
}
