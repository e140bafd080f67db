#include "sound/mp3_info_frame.h"

#include "core/big_endian.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const std::size_t Id3HeaderBytes = 10;
const std::size_t Id3FooterBytes = 10;
const unsigned char Id3FooterFlag = 0x10;
const std::size_t HeadBytes = 64 * 1024;
const unsigned FramesPresent = 0x1;

// An ID3v2 header as libmpg123 takes it: version bytes below 0xFF and a size of four
// 7-bit bytes. Anything else is no tag, and libmpg123 looks for frames right there.
bool isId3Header(const unsigned char* head, std::size_t size) {
    if (size < Id3HeaderBytes || std::memcmp(head, "ID3", 3) != 0 || head[3] == 0xFF ||
        head[4] == 0xFF)
        return false;
    return ((head[6] | head[7] | head[8] | head[9]) & 0x80) == 0;
}

// Where the first MPEG frame starts: after an ID3v2 tag, if there is one.
std::size_t firstFrame(const unsigned char* head, std::size_t size) {
    if (!isId3Header(head, size))
        return 0;
    const std::size_t tag = *readSynchsafe28(head, size, 6);
    return Id3HeaderBytes + tag + ((head[5] & Id3FooterFlag) != 0 ? Id3FooterBytes : 0);
}

// The first byte alone rules out nearly every position, without a call.
bool startsTag(const unsigned char* at) {
    return (at[0] == 'X' && std::memcmp(at, "Xing", 4) == 0) ||
           (at[0] == 'I' && std::memcmp(at, "Info", 4) == 0);
}

// False when an Xing/Info tag in the window claims more frames than the file has bytes.
bool infoTagsPlausible(const unsigned char* window, std::size_t size, std::size_t fileSize) {
    // libmpg123 may take an Info frame it meets after a damaged first frame, so every
    // tag in the window is checked, not only the first frame's.
    for (std::size_t at = 0; at + 12 <= size; ++at) {
        if (!startsTag(window + at))
            continue;
        const std::uint32_t flags = *readBigEndian32(window, size, at + 4);
        if ((flags & FramesPresent) != 0 && *readBigEndian32(window, size, at + 8) > fileSize)
            return false;
    }
    return true;
}

} // namespace

bool mp3InfoFramePlausible(const unsigned char* head, std::size_t headSize, std::size_t fileSize) {
    const std::size_t start = firstFrame(head, headSize);
    if (start >= headSize)
        return true;
    return infoTagsPlausible(head + start, headSize - start, fileSize);
}

bool mp3FileInfoFramePlausible(int file) {
    const std::size_t fileSize = regularFileSize(file);
    // The window starts where the frames do, however long the tag before them.
    unsigned char header[Id3HeaderBytes];
    const std::size_t headerSize = readFileAt(file, 0, header, sizeof header);
    const std::size_t start = firstFrame(header, headerSize);
    // As much of the window as the file has, so that a short file costs no more.
    std::vector<unsigned char> window(start < fileSize ? std::min(HeadBytes, fileSize - start) : 0);
    const std::size_t got = readFileAt(file, start, window.data(), window.size());
    return infoTagsPlausible(window.data(), got, fileSize);
}
