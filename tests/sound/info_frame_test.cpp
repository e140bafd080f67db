// Which Info frames the decoder may trust.
#include "platform/regular_file.h"
#include "sound/mp3_info_frame.h"
#include "sound_files.h"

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
        // libmpg123 takes no tag with a version byte of 0xFF or a size byte over 0x7F,
        // and looks for frames right after "ID3": so must the check.
        {"behind an ID3 header of version 0xFF",
         std::string("ID3\xFF\xFB\x90\x64\x00\x00\x00", 10) + frameWithInfo(0xF, 0xF1FFFFFF),
         400000, false},
        {"behind an ID3 header whose size is not 7-bit",
         std::string("ID3\x04\x00\x00\x7F\x80\x7F\x7F", 10) + frameWithInfo(0xF, 0xF1FFFFFF),
         400000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plausible(c.head, c.fileSize), c.trusted) << c.what;
}

// The file's own check reads its window where the frames start, so that a long ID3 tag
// cannot push a damaged Info frame out of sight.
TEST(InfoFrame, FilesAreCheckedWhereTheirFramesStart) {
    ScratchDir scratch;
    const std::size_t tagBytes = 100 * 1024;
    const std::string longTag =
        std::string("ID3\x03\x00\x00", 6) + static_cast<char>((tagBytes >> 21) & 0x7F) +
        static_cast<char>((tagBytes >> 14) & 0x7F) + static_cast<char>((tagBytes >> 7) & 0x7F) +
        static_cast<char>(tagBytes & 0x7F) + std::string(tagBytes, '\0');
    struct Case {
        const char* what;
        std::string contents;
        bool trusted;
    };
    const Case cases[] = {
        {"a damaged Info frame behind a long tag", longTag + frameWithInfo(0xF, 0xF1FFFFFF), false},
        {"a sound Info frame behind a long tag", longTag + frameWithInfo(0xF, 10), true},
        {"a fuzzer's find: an ID3 header of version 0xFF",
         readFile(fixturePath("id3_invalid_version_loop.mp3")), false},
    };
    for (const Case& c : cases) {
        const std::string path = scratch.write("info.mp3", c.contents);
        const int file = openRegularFile(path.c_str());
        ASSERT_GE(file, 0) << c.what;
        EXPECT_EQ(mp3FileInfoFramePlausible(file), c.trusted) << c.what;
        closeFile(file);
    }
}
