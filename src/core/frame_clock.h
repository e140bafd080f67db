#pragma once
#include <SDL_framerate.h>

// Frames per second of the title's stretch-in, the game and the death sequence.
const int GameFrameRate = 75;
// Frames per second while the title waits for a key.
const int TitleWaitFrameRate = 10;

// The one frame clock that paces every loop that paints frames.
extern FPSmanager frameRate;
