#pragma once
#include "sound/fsound.h"

#include <GL/gl.h>
#include <SDL.h>
#include <cstdint>
#include <string>

// The column of the sprite sheet.
enum Guard : std::int32_t { GuardMiddle = 0, GuardLow = 1, GuardHigh = 2 };
// The row of the sprite sheet.
enum Facing : std::int32_t { FacingRight = 0, FacingLeft = 1 };

// The fighter: he never moves, only turns and changes guard.
class Player {
  public:
    GLuint texture;
    FSOUND_SAMPLE* dieSound;
    SDL_Rect source; // the cell of the sheet shown now
    std::int32_t sheetWidth;
    std::int32_t sheetHeight;
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t x; // top left corner on screen
    std::int32_t y;
    Guard guard;
    Facing facing;

    ~Player();
    void loadSheet(const std::string& path, int sheetWidth, int sheetHeight, int columns, int rows);
    void loadSound(const std::string& path);
    void draw();
    // keys: SDL's keyboard state, read at a key press.
    void handleKeys(const Uint8* keys);

    int cellWidth() const { return sheetWidth / columns; }
    int cellHeight() const { return sheetHeight / rows; }
    void showCell(int column, int row);
};

extern Player player;
