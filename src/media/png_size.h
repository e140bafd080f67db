#pragma once
#include <cstddef>

// False for a PNG whose SDL 1.2 surface would need more bytes than an int counts: SDL
// multiplies its height by its row length in an int, which then overflows (SDL itself
// refuses widths from 16384 and heights from 65536, not this). Counted at 4 bytes a pixel,
// the most SDL_image makes of any layout. A PNG without an IHDR first is left to libpng.
bool pngFitsSurface(const unsigned char* data, std::size_t size);
