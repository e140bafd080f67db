#include "platform/sdl_quit.h"

#include <SDL.h>

namespace {

bool (*stopFirst)() = nullptr;

} // namespace

void stopBeforeSdlQuit(bool (*stop)()) {
    stopFirst = stop;
}

// A browser's SDL_Quit is emscripten's, which leaves its audio open, and the sound's watch
// there ends with the page's runtime: nothing is wrapped.
#if !defined(__EMSCRIPTEN__)
extern "C" {
void __real_SDL_Quit(void);

void __wrap_SDL_Quit(void) {
    if (stopFirst == nullptr || stopFirst())
        __real_SDL_Quit();
    else
        SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~SDL_INIT_AUDIO);
}
}
#endif
