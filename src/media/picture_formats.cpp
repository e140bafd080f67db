/*
 * Compares the first eight bytes with the PNG signature; testing the size first keeps memcmp
 * inside shorter data.
 */
#include "media/picture_formats.h"

#include <cstring>

namespace {

const unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

} // namespace

bool pictureFormatAccepted(const unsigned char* data, std::size_t size) {
    return size >= sizeof PngSignature && std::memcmp(data, PngSignature, sizeof PngSignature) == 0;
}
