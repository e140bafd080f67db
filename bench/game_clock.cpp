/*
 * Passes ticks and waits on to SDL, or in fast mode serves both from a counter.
 */
#include "game_clock.h"

extern "C" {
Uint32 __real_SDL_GetTicks();
Uint32 __real_SDL_framerateDelay(FPSmanager* manager);
}

void GameClock::start(bool fastMode) {
    fast = fastMode;
    virtualMs = __real_SDL_GetTicks();
}

Uint32 GameClock::ticks() {
    if (!fast)
        return __real_SDL_GetTicks();
    return static_cast<Uint32>(virtualMs);
}

Uint32 GameClock::wait(FPSmanager* manager) {
    if (!fast)
        return __real_SDL_framerateDelay(manager);
    // At rate 75 a wait adds 13.33 ms; keeping the fraction makes three waits 40 ms, not 39.
    const double frameMs = 1000.0 / (manager->rate > 0 ? manager->rate : 1);
    virtualMs += frameMs;
    return static_cast<Uint32>(frameMs);
}
