#include "media/mp3_info_frame.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

const std::size_t Id3HeaderBytes = 10;
const std::size_t Id3FooterBytes = 10;
const unsigned char Id3FooterFlag = 0x10;
const std::size_t HeadBytes = 64 * 1024;
const unsigned FramesPresent = 0x1;

unsigned long readBigEndian32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16 |
           static_cast<unsigned long>(p[2]) << 8 | p[3];
}

// Where the first MPEG frame starts: after an ID3v2 tag, if there is one.
std::size_t firstFrame(const unsigned char* head, std::size_t size) {
    if (size < Id3HeaderBytes || std::memcmp(head, "ID3", 3) != 0)
        return 0;
    const std::size_t tag = std::size_t(head[6] & 0x7F) << 21 | std::size_t(head[7] & 0x7F) << 14 |
                            std::size_t(head[8] & 0x7F) << 7 | std::size_t(head[9] & 0x7F);
    return Id3HeaderBytes + tag + ((head[5] & Id3FooterFlag) != 0 ? Id3FooterBytes : 0);
}

} // namespace

bool mp3InfoFramePlausible(const unsigned char* head, std::size_t headSize, std::size_t fileSize) {
    // libmpg123 may take an Info frame it meets after a damaged first frame, so every
    // tag in the head is checked, not only the first frame's.
    for (std::size_t at = firstFrame(head, headSize); at + 12 <= headSize; ++at) {
        if (std::memcmp(head + at, "Xing", 4) != 0 && std::memcmp(head + at, "Info", 4) != 0)
            continue;
        const unsigned long flags = readBigEndian32(head + at + 4);
        if ((flags & FramesPresent) != 0 && readBigEndian32(head + at + 8) > fileSize)
            return false;
    }
    return true;
}

bool mp3FileInfoFramePlausible(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return true;
    std::vector<unsigned char> head(HeadBytes);
    const std::size_t got = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    return mp3InfoFramePlausible(head.data(), got, static_cast<std::size_t>(info.st_size));
}
