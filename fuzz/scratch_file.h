#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The loaders take a path: each input is written to one file, on a memory file system
// when there is one, removed at exit.
struct ScratchFile {
    std::string path;
};

// Makes the file (prefix names it); aborts when it cannot.
ScratchFile makeScratchFile(const char* prefix);
// False when the input could not be written whole.
bool writeScratch(const ScratchFile& file, const uint8_t* data, size_t size);
