#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The loaders take a path: each input is written to one file, on a memory file system
// when there is one. The file is unlinked as soon as it is made and reached through
// /proc/self/fd, so that none is left behind by a process that is killed (libFuzzer's
// fork mode ends its jobs so).
struct ScratchFile {
    int fd = -1;
    std::string path;
};

// Makes the file (prefix names it); aborts when it cannot.
ScratchFile makeScratchFile(const char* prefix);
// The file's content becomes the input; false when it could not be written whole.
bool writeScratch(const ScratchFile& file, const uint8_t* data, size_t size);
