// Any bytes handed to the picture loader, through the game's own decoding path (the file
// read, the checks before SDL_image, SDL_image): null or a surface, never a crash or a
// hang; and the layout conversion must hand OpenGL exactly the bytes it will read.
#include "media/picture_file.h"
#include "media/texture_pixels.h"
#include "scratch_file.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const int LargestSide = 4096; // bigger pictures only cost the fuzzer memory
// The game decodes a PNG of any size SDL can hold, up to 2 GB of pixels from a file of a
// few bytes: that costs memory and proves nothing the same picture smaller would not, so
// the fuzzer skips PNGs of more pixels than this.
const uint64_t LargestPixelCount = uint64_t(1) << 26;

ScratchFile scratch;

uint64_t readBigEndian32(const uint8_t* p) {
    return uint64_t(p[0]) << 24 | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 8 | p[3];
}

// The size of an IHDR first after the signature, where the game's PNGs have it.
bool tooLargeToFuzz(const uint8_t* data, size_t size) {
    const size_t ihdr = 8 + 4;
    if (size < ihdr + 12 || std::memcmp(data + ihdr, "IHDR", 4) != 0)
        return false;
    return readBigEndian32(data + ihdr + 4) * readBigEndian32(data + ihdr + 8) > LargestPixelCount;
}

size_t bytesOpenGlReads(const SDL_Surface* surface, int bytesPerPixel) {
    const size_t row = (size_t(surface->w) * bytesPerPixel + 3) / 4 * 4;
    return row * (surface->h - 1) + size_t(surface->w) * bytesPerPixel;
}

// Reads every byte glTexImage2D would read: AddressSanitizer flags any overrun.
void readAsOpenGl(SDL_Surface* surface, GLenum format) {
    std::vector<Uint8> converted;
    const Uint8* pixels = static_cast<const Uint8*>(texturePixels(surface, format, converted));
    volatile unsigned sum = 0;
    const size_t count = bytesOpenGlReads(surface, format == GL_RGBA ? 4 : 3);
    for (size_t i = 0; i < count; ++i)
        sum = sum + pixels[i];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = makeScratchFile("zorvan-picture-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (tooLargeToFuzz(data, size) || !writeScratch(scratch, data, size))
        return 0;
    SDL_Surface* surface = decodePicture(scratch.path);
    if (surface == nullptr)
        return 0;
    if (surfaceReadable(surface) && surface->w <= LargestSide && surface->h <= LargestSide) {
        readAsOpenGl(surface, GL_RGB);
        readAsOpenGl(surface, GL_RGBA);
    }
    SDL_FreeSurface(surface);
    return 0;
}
