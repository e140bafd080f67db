#pragma once
#include <cstddef>

// False when an Xing/Info frame near the MP3's start claims more frames than the file has
// bytes. libmpg123 (1.31) trusts that count for gapless playback and can then loop for
// ever before the first sample; such a file has to be decoded without the Info frame.
// head: the first bytes of the file (enough to hold an ID3v2 tag and one frame header);
// fileSize: the whole file's size.
bool mp3InfoFramePlausible(const unsigned char* head, std::size_t headSize, std::size_t fileSize);

// The same for a regular file open for reading (platform/regular_file.h); true when it
// cannot be read (the decoder then fails).
bool mp3FileInfoFramePlausible(int file);
