/* The frame-rate manager of SDL_gfx for SDL 1.2, the calls Zorvan makes, for the builds
   that have no SDL_gfx of Debian's (Windows, the browser): the archive served no source
   of it. Frame n after the base is due at base + n * 1000 / rate milliseconds; a frame
   that is already late does not wait and starts a new base, so a slow frame is never
   made up for by a burst of short ones. In a browser SDL_Delay yields to the page, which
   paints meanwhile: the frames follow this clock whatever the display's refresh rate. */
#ifndef ZORVAN_SDL_FRAMERATE_H
#define ZORVAN_SDL_FRAMERATE_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FPS_UPPER_LIMIT 200
#define FPS_LOWER_LIMIT 1
#define FPS_DEFAULT 30

typedef struct {
    Uint32 framecount; /* frames since baseticks */
    float rateticks;   /* milliseconds per frame */
    Uint32 baseticks;  /* start of the current run of frames */
    Uint32 lastticks;  /* when the previous delay ended */
    Uint32 rate;
} FPSmanager;

void SDL_initFramerate(FPSmanager* manager);
int SDL_setFramerate(FPSmanager* manager, Uint32 rate);
int SDL_getFramerate(FPSmanager* manager);
int SDL_getFramecount(FPSmanager* manager);
Uint32 SDL_framerateDelay(FPSmanager* manager);

#ifdef __cplusplus
}
#endif
#endif
