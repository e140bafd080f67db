// The game's clock (the session is linked with -Wl,--wrap=SDL_GetTicks and
// --wrap=SDL_framerateDelay): a wait for the next frame does not wait, it moves the clock
// on by one frame at the frame clock's rate. The schedule and the three seconds of a
// death then pass as in play, however fast the frames really come.
#include <SDL.h>
#include <SDL_framerate.h>

namespace {

double nowMs = 0.0;

} // namespace

extern "C" {

Uint32 __wrap_SDL_GetTicks() {
    return static_cast<Uint32>(nowMs);
}

Uint32 __wrap_SDL_framerateDelay(FPSmanager* manager) {
    const double frameMs = 1000.0 / (manager->rate > 0 ? manager->rate : 1);
    nowMs += frameMs;
    return static_cast<Uint32>(frameMs);
}

} // extern "C"
