// Files for the sound tests: the committed fixtures, files a test writes, and what
// libmpg123 decodes from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string fixturePath(const std::string& name);

std::string readFile(const std::string& path);

// A folder of its own for the files one test writes; removed with everything in it.
struct ScratchDir {
    std::string root;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string path(const std::string& name) const;
    // Writes bytes to a file called name and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
};

// An ID3v2.3 tag holding one title frame, as taggers put in front of MP3s.
std::string id3v2Tag(const std::string& title);

// The whole file as the mixer must play it: 44.1 kHz, stereo, 16-bit, gapless;
// interleaved samples, empty when libmpg123 cannot decode it.
std::vector<std::int16_t> decodeReference(const std::string& path);
