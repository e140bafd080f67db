#pragma once
#include <cstdint>

// Frames counted since the last sample, the frames per second shown in the caption, and
// when the next sample is due. They carry over from one game to the next.
extern double framesCounted;
extern double fpsShown;
extern std::int32_t nextFpsTicks;

// Counts one frame; a frame more than a second after the last sample takes a new one
// (and is not counted itself).
void countFrame();
