#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

// Numbers stored most significant byte first, as PNG chunks, MPEG tags and ID3 sizes
// store them, read from a buffer of size bytes that may end before the field does.

// The number made of the low bitsPerByte bits (1 to 8) of each of the bytes (1 to 4) at
// data[at]; nothing when the buffer ends before the field's last byte.
inline std::optional<std::uint32_t> readBigEndian(const unsigned char* data, std::size_t size,
                                                  std::size_t at, std::size_t bytes,
                                                  unsigned bitsPerByte) {
    // Written so that no sum can wrap, whatever at is.
    if (at > size || bytes > size - at)
        return std::nullopt;
    const unsigned mask = (1u << bitsPerByte) - 1u;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value = value << bitsPerByte | (data[at + i] & mask);
    return value;
}

// A 32-bit unsigned field.
inline std::optional<std::uint32_t> readBigEndian32(const unsigned char* data, std::size_t size,
                                                    std::size_t at) {
    return readBigEndian(data, size, at, 4, 8);
}

// ID3v2's "synchsafe" sizes: four bytes of which only the low 7 bits count.
inline std::optional<std::uint32_t> readSynchsafe28(const unsigned char* data, std::size_t size,
                                                    std::size_t at) {
    return readBigEndian(data, size, at, 4, 7);
}
