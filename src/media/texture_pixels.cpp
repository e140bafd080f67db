/*
 * Decides whether a decoded surface can go to OpenGL as it is, and rewrites it when it cannot.
 * surfaceReadable is the gate: the pixel reads rely on its checks of size, depth, palette and
 * pitch, so it has to pass before texturePixels is called. texturePixels then hands back either
 * the surface's own memory or the caller's scratch, so the result lasts only as long as both do.
 */
#include "media/texture_pixels.h"

#include "platform/platform.h"

#include <cstring>

namespace {

const int UnpackAlignment = 4; // OpenGL's default: every row starts on 4 bytes

// Rounds a row up to a multiple of 4: 5 pixels of 3 bytes take 15 bytes and become 16, while 4
// pixels take 12 and stay 12.
int rowBytes(int width, int bytesPerPixel) {
    const int bytes = width * bytesPerPixel;
    return (bytes + UnpackAlignment - 1) / UnpackAlignment * UnpackAlignment;
}

// Does the surface already hold bytes R, G, B (and A) in this order, rows as OpenGL
// reads them?
bool laidOutAs(const SDL_Surface* surface, int bytesPerPixel) {
    const SDL_PixelFormat* f = surface->format;
    if (f->palette != nullptr || f->BytesPerPixel != bytesPerPixel)
        return false;
    // Equal, not merely long enough: OpenGL works out the step between rows from the width alone,
    // so a longer pitch would slant the picture.
    if (surface->pitch != rowBytes(surface->w, bytesPerPixel))
        return false;
    // A colour key is kept outside the pixel bytes; only the conversion can turn it into alpha.
    if ((surface->flags & SDL_SRCCOLORKEY) != 0)
        return false;
    // Each channel's mask, as it lies in memory, must cover exactly byte 0, 1, 2 or 3.
    const Uint32 masks[] = {f->Rmask, f->Gmask, f->Bmask, f->Amask};
    for (int channel = 0; channel < bytesPerPixel; ++channel) {
        Uint8 bytes[4];
        // Copied to bytes, the mask shows its memory order: on a little-endian machine 0x000000FF
        // gives FF 00 00 00, which fits channel 0.
        std::memcpy(bytes, &masks[channel], 4);
        for (int b = 0; b < 4; ++b) {
            const Uint8 expected = b == channel ? 0xFF : 0x00;
            if (b < bytesPerPixel && bytes[b] != expected)
                return false;
        }
    }
    return bytesPerPixel == 4 || f->Amask == 0;
}

Uint32 pixelAt(const SDL_Surface* surface, int px, int py) {
    const int bpp = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch + px * bpp;
    switch (bpp) {
    case 1:
        return *p;
    case 2: {
        Uint16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3:
        // The three bytes are joined in the machine's own order, so that the value fits the
        // format's masks.
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
            return static_cast<Uint32>(p[0]) << 16 | static_cast<Uint32>(p[1]) << 8 | p[2];
        return static_cast<Uint32>(p[2]) << 16 | static_cast<Uint32>(p[1]) << 8 | p[0];
    default: {
        Uint32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Any picture SDL_image decodes (palette, grey, 16-bit, with or without alpha, any
// channel order) rewritten as tightly ordered R, G, B (, A) rows.
void convertPixels(SDL_Surface* surface, int bytesPerPixel, std::vector<Uint8>& out) {
    const int pitch = rowBytes(surface->w, bytesPerPixel);
    // The zeros stay in the row padding and in pixels whose palette index is out of range.
    out.assign(static_cast<size_t>(pitch) * surface->h, 0);
    const bool keyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = surfaceColorKey(surface);
    lockSurfacePixels(surface);
    for (int py = 0; py < surface->h; ++py) {
        Uint8* row = out.data() + static_cast<size_t>(py) * pitch;
        for (int px = 0; px < surface->w; ++px) {
            const Uint32 pixel = pixelAt(surface, px, py);
            Uint8* texel = row + px * bytesPerPixel;
            // The palette branch reads no alpha, so its pixels stay opaque unless the colour key
            // clears them.
            Uint8 alpha = SDL_ALPHA_OPAQUE;
            const SDL_Palette* palette = surface->format->palette;
            if (palette == nullptr)
                SDL_GetRGBA(pixel, surface->format, &texel[0], &texel[1], &texel[2], &alpha);
            else if (pixel < Uint32(palette->ncolors))
                SDL_GetRGB(pixel, surface->format, &texel[0], &texel[1], &texel[2]);
            // else an index past a damaged file's palette: left black
            if (bytesPerPixel == 4)
                texel[3] = keyed && pixel == key ? 0 : alpha;
        }
    }
    unlockSurfacePixels(surface);
}

} // namespace

bool surfaceReadable(const SDL_Surface* surface) {
    if (surface == nullptr || surface->pixels == nullptr || surface->w <= 0 || surface->h <= 0)
        return false;
    const SDL_PixelFormat* f = surface->format;
    if (f == nullptr || f->BytesPerPixel < 1 || f->BytesPerPixel > 4 || f->BitsPerPixel < 1 ||
        f->BitsPerPixel > 8 * f->BytesPerPixel)
        return false;
    if (f->BytesPerPixel == 1 && f->palette == nullptr)
        return false;
    return surface->pitch >= surface->w * f->BytesPerPixel;
}

const void* texturePixels(SDL_Surface* surface, GLenum format, std::vector<Uint8>& scratch) {
    const int bytesPerPixel = format == GL_RGBA ? 4 : 3;
    if (laidOutAs(surface, bytesPerPixel))
        return surface->pixels;
    convertPixels(surface, bytesPerPixel, scratch);
    return scratch.data();
}
