#pragma once
#include <SDL.h>
#include <cstdint>

// The game-wide counters, read and written by the game loop, the roster and the parry
// test alike. Each starts at zero and lives for the whole run.

// Parries in the current game.
extern std::int32_t score;
// SDL_GetTicks when the current game's frames began.
extern Uint32 gameStartTicks;
// 10-second steps of the schedule applied in this game, and the speed bonus that
// replacement balls are launched with from now on.
extern std::int32_t difficultyStep;
extern float speedBonus;
