// Media files are read only when they are regular files: a pipe that no one writes to
// would hold its open for ever, a device's bytes may never end (/dev/zero) and a folder
// has none. The name is opened without waiting, then what it opened is looked at, so that
// nothing can take the file's place between the look and the reading.
#pragma once
#include <cstddef>

// A descriptor for reading the regular file at path, or -1 when there is none there (no
// such name, no right to read it, or something other than a regular file).
int openRegularFile(const char* path);
// The file's size in bytes when it was looked at.
std::size_t regularFileSize(int file);
// Reads up to size bytes from offset into out, leaving the file's own position where it
// was; how many it read.
std::size_t readFileAt(int file, std::size_t offset, unsigned char* out, std::size_t size);
void closeFile(int file);
