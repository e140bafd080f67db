// Which Info frames the decoder may trust.
#include "media/mp3_info_frame.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// An MPEG frame header, then an Info tag with the given flags and frame count.
std::string frameWithInfo(unsigned flags, unsigned long frames) {
    std::string head = std::string("\xFF\xFB\x90\x64", 4) + std::string(32, '\0') + "Info";
    for (unsigned long value : {static_cast<unsigned long>(flags), frames})
        for (int shift = 24; shift >= 0; shift -= 8)
            head += static_cast<char>((value >> shift) & 0xFF);
    return head + std::string(100, '\0');
}

bool plausible(const std::string& head, std::size_t fileSize) {
    return mp3InfoFramePlausible(reinterpret_cast<const unsigned char*>(head.data()), head.size(),
                                 fileSize);
}

} // namespace

TEST(InfoFrame, FrameCountMustFitTheFile) {
    struct Case {
        const char* what;
        std::string head;
        std::size_t fileSize;
        bool trusted;
    };
    const std::string id3 = std::string("ID3\x04\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, 0);
    const Case cases[] = {
        {"a count the file can hold", frameWithInfo(0xF, 1000), 400000, true},
        {"a count past the file's end", frameWithInfo(0xF, 0xF1FFFFFF), 400000, false},
        {"a huge number without the frames flag", frameWithInfo(0xE, 0xF1FFFFFF), 400000, true},
        {"after an ID3v2 tag", id3 + frameWithInfo(0xF, 0xF1FFFFFF), 400000, false},
        {"behind a first frame without a tag",
         std::string("\xFF\xFB\x90\x64", 4) + std::string(300, '\0') + frameWithInfo(0xF, 99999),
         5000, false},
        {"no Info frame at all", std::string(500, '\x55'), 500, true},
        {"a tag cut short", frameWithInfo(0xF, 0xF1FFFFFF).substr(0, 42), 400000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plausible(c.head, c.fileSize), c.trusted) << c.what;
}
