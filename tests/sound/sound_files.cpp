/*
 * Supplies the sound tests with their input files and with the samples those files should produce.
 * Fixtures are found under a folder fixed at build time, while made-up files go into a temporary
 * folder that lives as long as its ScratchDir. The reference decoder calls libmpg123 directly, so
 * its result does not depend on the sound layer under test.
 */
#include "sound_files.h"

#include <mpg123.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const long MixRate = 44100;
const std::size_t ReadBytes = 65536;

// ID3v2 tag sizes carry seven bits a byte with the top bit clear. The loop fills from the last
// byte back, so 257 becomes 00 00 02 01. Sizes from 2^28 on lose their upper bits.
std::string syncsafe(std::size_t size) {
    std::string bytes(4, '\0');
    for (int i = 3; i >= 0; --i, size >>= 7)
        bytes[i] = static_cast<char>(size & 0x7f);
    return bytes;
}

std::string bigEndian32(std::size_t size) {
    std::string bytes(4, '\0');
    for (int i = 3; i >= 0; --i, size >>= 8)
        bytes[i] = static_cast<char>(size & 0xff);
    return bytes;
}

} // namespace

std::string fixturePath(const std::string& name) {
    return std::string(SOUND_FIXTURES) + "/" + name;
}

// A file that cannot be opened reads as an empty string, just as an empty file does.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-sound-XXXXXX").string();
    // mkdtemp writes the final name over the X's in the string's own buffer. On failure root stays
    // empty, which tells the destructor to remove nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        root = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    if (!root.empty())
        std::filesystem::remove_all(root, ignored);
}

std::string ScratchDir::path(const std::string& name) const {
    return root + "/" + name;
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::string file = path(name);
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the caller gets the path.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string id3v2Tag(const std::string& title) {
    std::string text = std::string(1, '\0') + title; // encoding byte: ISO-8859-1
    std::string frame = "TIT2" + bigEndian32(text.size()) + std::string(2, '\0') + text;
    // The explicit length of 6 keeps the zero bytes, where a plain literal would end at the first
    // one. For "Hit" the text is 4 bytes and the frame 14, so the whole tag takes 24. Version 2.3
    // uses syncsafe sizes only in the tag header; the frame size is plain big-endian.
    return std::string("ID3\x03\x00\x00", 6) + syncsafe(frame.size()) + frame;
}

std::vector<std::int16_t> decodeReference(const std::string& path) {
    std::vector<std::int16_t> samples;
    mpg123_init();
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Clearing all formats and allowing just one makes libmpg123 convert every file to it,
    // whatever its own rate or channel count.
    mpg123_format_none(decoder);
    mpg123_format(decoder, MixRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(decoder, path.c_str()) == MPG123_OK) {
        std::vector<unsigned char> block(ReadBytes);
        int status = MPG123_OK;
        do {
            std::size_t done = 0;
            status = mpg123_read(decoder, block.data(), block.size(), &done);
            const auto* decoded = reinterpret_cast<const std::int16_t*>(block.data());
            // Appended before the status is checked, because the last read can return data
            // together with the end status. The count is in bytes, hence the division.
            samples.insert(samples.end(), decoded, decoded + done / sizeof(std::int16_t));
        } while (status == MPG123_OK || status == MPG123_NEW_FORMAT);
    }
    mpg123_delete(decoder);
    return samples;
}
