// The frame-rate manager of SDL_gfx, as the game calls it, for the browser build (SDL_gfx
// itself is not built for it). Same calls, same schedule.
#pragma once
#include <SDL.h>

#define FPS_UPPER_LIMIT 200
#define FPS_LOWER_LIMIT 1
#define FPS_DEFAULT 30

struct FPSmanager {
    Uint32 framecount;
    float rateticks; // milliseconds per frame
    Uint32 baseticks;
    Uint32 lastticks;
    Uint32 rate;
};

void SDL_initFramerate(FPSmanager* manager);
// 0, or -1 for a rate outside FPS_LOWER_LIMIT..FPS_UPPER_LIMIT (the rate is then kept).
int SDL_setFramerate(FPSmanager* manager, Uint32 rate);
int SDL_getFramerate(FPSmanager* manager);
int SDL_getFramecount(FPSmanager* manager);
// Waits until the next frame is due; returns the milliseconds since the previous call.
Uint32 SDL_framerateDelay(FPSmanager* manager);
