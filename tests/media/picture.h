#pragma once
#include <string>
#include <vector>

// A picture as SDL_image reads it (the game's own loader), unpacked to 8-bit RGBA.
struct Pixel {
    int r, g, b, a;
};

class Picture {
  public:
    bool loaded = false;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0; // as stored: 3 for RGB, 4 for RGBA
    bool hasAlpha = false;
    std::vector<Pixel> pixels; // row by row, top row first

    const Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    bool opaque(int x, int y) const { return at(x, y).a > 127; } // the game's alpha test
};

Picture loadPicture(const std::string& path);
