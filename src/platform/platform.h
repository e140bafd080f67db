// src/platform is where the builds and the SDL runtimes differ: the sound device's watch
// (sound_support.*), the caption and SDL_Quit wrapped (window_caption.*, sdl_quit.*), the
// lock the sound device tries and waits on (lock.h), the display that goes away
// (display_loss.*), media files opened only as regular files (regular_file.*), the
// browser's own parts (web/), and our SDL_gfx and SDL_mixer subsets (framerate/, mixer/).
// This header: the small differences of the browser build, whose SDL is emscripten's, a
// JavaScript library with the headers of an SDL 1.3 snapshot, and the process's ends.
#pragma once
#include <SDL.h>
#include <cstdlib>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

// The colour key of a surface that has SDL_SRCCOLORKEY set. Emscripten's pixel formats
// have no colour key: its pictures always load as 32-bit RGBA, with no key set.
inline Uint32 surfaceColorKey(const SDL_Surface* surface) {
#if defined(__EMSCRIPTEN__)
    (void)surface;
    return 0;
#else
    return surface->format->colorkey;
#endif
}

// Locks a surface for reading its pixels. Emscripten's pictures come with their pixels
// already read; its lock would read them again from a canvas that it frees once OpenGL
// is in use, so there is nothing to lock.
inline void lockSurfacePixels(SDL_Surface* surface) {
#if defined(__EMSCRIPTEN__)
    (void)surface;
#else
    SDL_LockSurface(surface);
#endif
}

inline void unlockSurfacePixels(SDL_Surface* surface) {
#if defined(__EMSCRIPTEN__)
    (void)surface;
#else
    SDL_UnlockSurface(surface);
#endif
}

// Asks for buffer swaps that do not wait for the display (0) or that do (1). A browser
// always shows the canvas at the display's refresh and never blocks a swap: the frame
// clock alone paces the game there, so there is nothing to ask.
inline void askSwapInterval(int interval) {
#if defined(__EMSCRIPTEN__)
    (void)interval;
#else
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, interval);
#endif
}

#if defined(__EMSCRIPTEN__)
// Emscripten's SDL has SDL 1.2's call under its 1.2 name, but its headers do not declare it.
extern "C" Uint8* SDL_GetKeyState(int* numkeys);
#endif

// Ends the process with status, running the exit functions. In a browser the sound's
// timers keep the page's runtime alive, and a plain exit would leave the sound playing
// and the page uninformed: the exit is forced there.
[[noreturn]] inline void exitProcess(int status) {
#if defined(__EMSCRIPTEN__)
    emscripten_force_exit(status);
#endif
    std::exit(status);
}

// Ends the process with status at once: no exit function runs, no object is destroyed.
[[noreturn]] inline void exitProcessAtOnce(int status) {
    std::_Exit(status);
}
