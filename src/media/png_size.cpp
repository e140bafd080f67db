/*
 * Works out the decoded surface's size from the width and height in the header, before anything is
 * decoded.
 */
#include "media/png_size.h"

#include "core/big_endian.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

const std::size_t SignatureBytes = 8;
const std::size_t IhdrAt = SignatureBytes + 4; // after the chunk's length
const std::size_t IhdrBytes = 4 + 8;           // type, width, height
const std::uint64_t LargestBytesPerPixel = 4;
const std::uint64_t LargestBuffer = INT_MAX;

} // namespace

bool pngFitsSurface(const unsigned char* data, std::size_t size) {
    // These 24 bytes reach the end of the height, so both reads below have a value.
    if (size < IhdrAt + IhdrBytes || std::memcmp(data + IhdrAt, "IHDR", 4) != 0)
        return true;
    const std::uint64_t width = *readBigEndian32(data, size, IhdrAt + 4);
    const std::uint64_t height = *readBigEndian32(data, size, IhdrAt + 8);
    const std::uint64_t pitch = (width * LargestBytesPerPixel + 3) / 4 * 4; // SDL's alignment
    // The pitch test bounds the product below 2^63. For 30000 x 30000, 30000 * 120000 is 3.6
    // billion, over INT_MAX, so it is refused.
    return pitch <= LargestBuffer && height * pitch <= LargestBuffer;       // no 64-bit overflow
}
