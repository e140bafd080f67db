#pragma once
#include <cstddef>

// True only for a PNG: the game's pictures are PNGs, and SDL_image 1.2's readers of its
// other formats do not survive damaged files (its GIF reader follows a null colour map
// and loops on a broken LZW stream; its XCF reader follows lengths that point backwards
// for ever). Anything else is refused as unreadable before SDL_image sees it.
bool pictureFormatAccepted(const unsigned char* data, std::size_t size);
