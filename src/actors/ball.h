#pragma once
#include "sound/fsound.h"

#include <GL/gl.h>
#include <cstdint>
#include <string>

// One hopping, spinning ball. Made zeroed by the roster, then reset and loaded.
class Ball {
  public:
    GLuint texture;
    FSOUND_SAMPLE* hitSound;
    std::int32_t width; // drawn size in pixels
    std::int32_t height;
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t direction; // +1 moving right, -1 moving left
    std::int32_t amplitude; // height of a hop in pixels
    std::int32_t speed;
    float x; // top left corner on screen
    float y;
    float phase; // horizontal distance travelled, in pixels
    float bonus; // added to speed, for life
    float frequency;
    float angle; // spin, in degrees

    ~Ball();
    void reset(int xStart, int direction, float bonus);
    void loadImage(const std::string& path, int width, int height, int columns, int rows);
    void loadSound(const std::string& path);
    void advance();
    void draw();
    void rebound();
};
