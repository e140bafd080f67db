#pragma once
#include <cstddef>

// True unless data is a PNG whose chunks run past its end or never reach IEND.
// SDL_image 1.2 ignores short reads: handed such a file, libpng can loop on stale
// bytes for ever instead of failing.
bool pngChunksComplete(const unsigned char* data, std::size_t size);
