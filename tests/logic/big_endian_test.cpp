// The reader of big-endian fields that the PNG and MPEG checks share.
#include "core/big_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

// The 0xFF run yields the largest 32-bit value, and the last two bytes differ from it and from
// each other, so a read shifted by one byte gives a different result.
const unsigned char Bytes[] = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x80};
const std::size_t Size = sizeof Bytes;
// Offsets near this wrap around: Huge - 1 + 4 comes out as 2, which a plain test of at + bytes
// against size would accept.
const std::size_t Huge = std::numeric_limits<std::size_t>::max();

// An expected nullopt means the read must be refused. The size may be smaller than the real array,
// to stand for a shorter buffer.
struct Case {
    const char* what;
    std::size_t size, at, bytes;
    unsigned bitsPerByte;
    std::optional<std::uint32_t> expected;
};

const Case Cases[] = {
    {"a field at the start", Size, 0, 4, 8, 0x12345678u},
    {"the largest value", Size, 4, 4, 8, 0xFFFFFFFFu},
    {"a field ending on the buffer's last byte", Size, 6, 4, 8, 0xFFFF7F80u},
    {"one byte", Size, 9, 1, 8, 0x80u},
    {"two bytes", Size, 0, 2, 8, 0x1234u},
    {"a field one byte past the end", Size, 7, 4, 8, std::nullopt},
    {"a field at the end", Size, Size, 1, 8, std::nullopt},
    {"nothing at all of an empty buffer", 0, 0, 4, 8, std::nullopt},
    {"a buffer shorter than the field", 3, 0, 4, 8, std::nullopt},
    {"an offset past the end", Size, Size + 1, 1, 8, std::nullopt},
    {"an offset so large that at + bytes would wrap", Size, Huge - 1, 4, 8, std::nullopt},
    {"a length so large that at + bytes would wrap", Size, 2, Huge, 8, std::nullopt},
    {"7-bit bytes, the top bits dropped", Size, 4, 4, 7, 0x0FFFFFFFu},
    {"7-bit bytes of an ID3 size", Size, 0, 4, 7, 0x12u << 21 | 0x34u << 14 | 0x56u << 7 | 0x78u},
};

} // namespace

TEST(BigEndian, ReadsFieldsAndRefusesThoseThatRunPastTheBuffer) {
    for (const Case& c : Cases)
        EXPECT_EQ(readBigEndian(Bytes, c.size, c.at, c.bytes, c.bitsPerByte), c.expected) << c.what;
}

// Offset 7 needs 11 bytes of the 10 and is refused. The synchsafe read keeps 7 bits of each byte,
// so four 0xFF give 28 set bits.
TEST(BigEndian, NamedWidthsReadTheirFields) {
    EXPECT_EQ(readBigEndian32(Bytes, Size, 4), 0xFFFFFFFFu);
    EXPECT_EQ(readBigEndian32(Bytes, Size, 7), std::nullopt);
    EXPECT_EQ(readSynchsafe28(Bytes, Size, 4), 0x0FFFFFFFu);
    EXPECT_EQ(readSynchsafe28(Bytes, 3, 0), std::nullopt);
}
