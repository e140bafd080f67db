/*
 * Loads an image through SDL_image and copies each pixel, top row first, into a Picture as
 * separate red, green, blue and alpha values, so that the SDL surface can be freed before
 * returning; a file that cannot be read gives a Picture with loaded still false.
 */
#include "picture.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

namespace {

Uint32 readPixel(const SDL_Surface* surface, int x, int y) {
    const int bpp = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    Uint32 value = 0;
    for (int i = 0; i < bpp; ++i) {
        // Assembles the bytes in the machine's own order, which SDL_GetRGBA expects: on
        // little-endian, bytes 0x10 0x20 0x30 become 0x302010. Going byte by byte also handles
        // 3-byte pixels.
        const int shift = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 8 * i : 8 * (bpp - 1 - i);
        value |= static_cast<Uint32>(p[i]) << shift;
    }
    return value;
}

} // namespace

Picture loadPicture(const std::string& path) {
    Picture picture;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr)
        return picture;
    picture.loaded = true;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.bytesPerPixel = surface->format->BytesPerPixel;
    picture.hasAlpha = surface->format->Amask != 0;
    SDL_LockSurface(surface);
    picture.pixels.reserve(static_cast<size_t>(surface->w * surface->h));
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(readPixel(surface, x, y), surface->format, &r, &g, &b, &a);
            picture.pixels.push_back({r, g, b, a});
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return picture;
}
