/*
 * Tells sdl12-compat from classic SDL by version number, and presets the environment variable for
 * its OpenGL scaling.
 */
#include "platform/sdl_runtime.h"

#include <SDL.h>
#include <cstdlib>

#if !defined(__EMSCRIPTEN__)
namespace {

const int FirstCompatPatch = 50;

} // namespace
#endif

bool sdl12CompatRuntime() {
#if defined(__EMSCRIPTEN__)
    return false; // emscripten's own SDL
#else
    // Asks the library loaded at run time; the SDL_VERSION macros would only give the headers
    // compiled against.
    const SDL_version* linked = SDL_Linked_Version();
    return linked != nullptr && linked->major == 1 && linked->minor == 2 &&
           linked->patch >= FirstCompatPatch;
#endif
}

void leaveScalingToTheGame() {
#if defined(__linux__)
    // The last 0 keeps a value already in the environment.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
#endif
}
