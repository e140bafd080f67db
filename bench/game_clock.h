#pragma once
#include <SDL.h>
#include <SDL_framerate.h>

// The clock the game reads (SDL_GetTicks) and waits on (SDL_framerateDelay). Real, or in
// fast mode one that never waits: each wait moves it on by one frame of the frame clock's
// rate, so the game's schedule, death sequence and frame counter see 75 frames a second
// however fast the frames really come.
class GameClock {
  public:
    void start(bool fast);
    Uint32 ticks();
    Uint32 wait(FPSmanager* manager);

  private:
    bool fast = false;
    double virtualMs = 0;
};
