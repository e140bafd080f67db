// Any bytes handed to the picture loader: SDL_image decodes what it can, and the layout
// conversion must hand OpenGL exactly the bytes it will read, never more.
#include "media/png_chunks.h"
#include "media/texture_pixels.h"

#include <SDL_image.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const int LargestSide = 4096; // bigger pictures only cost the fuzzer memory

size_t bytesOpenGlReads(const SDL_Surface* surface, int bytesPerPixel) {
    const size_t row = (size_t(surface->w) * bytesPerPixel + 3) / 4 * 4;
    return row * (surface->h - 1) + size_t(surface->w) * bytesPerPixel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same gate as the game's loader.
    if (size == 0 || !pngChunksComplete(data, size))
        return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (surface == nullptr)
        return 0;
    if (surfaceReadable(surface) && surface->w <= LargestSide && surface->h <= LargestSide) {
        for (GLenum format : {GLenum(GL_RGB), GLenum(GL_RGBA)}) {
            std::vector<Uint8> scratch;
            const Uint8* pixels =
                static_cast<const Uint8*>(texturePixels(surface, format, scratch));
            // Read every byte glTexImage2D would read: AddressSanitizer flags any overrun.
            volatile unsigned sum = 0;
            const size_t count = bytesOpenGlReads(surface, format == GL_RGBA ? 4 : 3);
            for (size_t i = 0; i < count; ++i)
                sum = sum + pixels[i];
        }
    }
    SDL_FreeSurface(surface);
    return 0;
}
