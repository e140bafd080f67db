// The game's own calls of these functions come here (the autopilot is linked with
// -Wl,--wrap=...), and go on to SDL after the autopilot has had its say.
#include "session.h"

#include "app/screen.h"

#include <SDL.h>
#include <SDL_framerate.h>
#include <ctime>

extern "C" {

int __real_SDL_PollEvent(SDL_Event* event);
void __real_SDL_GL_SwapBuffers();
std::time_t __real_time(std::time_t* out);

// The first poll of a pass queues the autopilot's key press; the pass ends when the queue
// is empty.
int __wrap_SDL_PollEvent(SDL_Event* event) {
    static bool draining = false;
    if (!draining && session != nullptr) {
        draining = true;
        session->beforeEvents();
    }
    const int got = __real_SDL_PollEvent(event);
    if (got == 0)
        draining = false;
    return got;
}

// Through the game's screen, as the game's own swaps go (src/app/frame_wraps.cpp).
void __wrap_SDL_GL_SwapBuffers() {
    presentFrame(__real_SDL_GL_SwapBuffers);
    if (session != nullptr)
        session->frameShown();
}

Uint32 __wrap_SDL_GetTicks() {
    return session->clock.ticks();
}

Uint32 __wrap_SDL_framerateDelay(FPSmanager* manager) {
    session->frameWaitStarts();
    const Uint32 waited = session->clock.wait(manager);
    session->frameWaitEnds();
    return waited;
}

} // extern "C"

// The game seeds its random generator with the time: --seed replaces it.
extern "C" std::time_t __wrap_time(std::time_t* out) {
    if (session == nullptr || !session->settings().seeded)
        return __real_time(out);
    const std::time_t seed = static_cast<std::time_t>(session->settings().seed);
    if (out != nullptr)
        *out = seed;
    return seed;
}
