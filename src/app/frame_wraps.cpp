// The game's buffer swaps and clock readings come here (zorvan is linked with
// --wrap=SDL_GL_SwapBuffers,--wrap=SDL_GetTicks): every frame is shown through the
// screen (scaled, full screen, paused while minimized) and every reading of the clock
// leaves out the time in which no frame could run.
#include "app/screen.h"
#include "core/play_clock.h"

#include <SDL.h>
#include <SDL_thread.h>

extern "C" {
void __real_SDL_GL_SwapBuffers(void);
Uint32 __real_SDL_GetTicks(void);
}

namespace {

PlayClock playClock;
// Made before main: the thread that runs the game.
const Uint32 gameThread = SDL_ThreadID();

} // namespace

extern "C" {

void __wrap_SDL_GL_SwapBuffers(void) {
    const bool stoodStill = presentFrame(__real_SDL_GL_SwapBuffers);
    if (stoodStill)
        playClock.stoodStill(__real_SDL_GetTicks());
    else
        playClock.look(__real_SDL_GetTicks());
}

// The sound layer's threads read the clock too; only the game thread's readings are looks.
Uint32 __wrap_SDL_GetTicks(void) {
    if (SDL_ThreadID() != gameThread)
        return playClock.read(__real_SDL_GetTicks());
    return playClock.look(__real_SDL_GetTicks());
}

} // extern "C"
