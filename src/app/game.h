#pragma once
#include <SDL.h>
#include <cstdint>

// Parries in the current game.
extern std::int32_t score;
// SDL_GetTicks when the current game's frames began.
extern Uint32 gameStartTicks;

// Plays one game, from RETURN on the title screen to the fighter's death or ESC.
void runGame();
// Paints the background, the fighter and every ball into the back buffer.
void drawScene();
