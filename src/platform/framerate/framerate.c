#include "SDL_framerate.h"

/* A tick count of 0 marks a manager that was never started. */
static Uint32 nonZeroTicks(void) {
    const Uint32 ticks = SDL_GetTicks();
    return ticks == 0 ? 1 : ticks;
}

void SDL_initFramerate(FPSmanager* manager) {
    manager->framecount = 0;
    manager->rate = FPS_DEFAULT;
    manager->rateticks = 1000.0f / (float)FPS_DEFAULT;
    manager->baseticks = nonZeroTicks();
    manager->lastticks = manager->baseticks;
}

int SDL_setFramerate(FPSmanager* manager, Uint32 rate) {
    if (rate < FPS_LOWER_LIMIT || rate > FPS_UPPER_LIMIT)
        return -1;
    manager->framecount = 0;
    manager->rate = rate;
    manager->rateticks = 1000.0f / (float)rate;
    return 0;
}

int SDL_getFramerate(FPSmanager* manager) {
    return manager == NULL ? -1 : (int)manager->rate;
}

int SDL_getFramecount(FPSmanager* manager) {
    return manager == NULL ? -1 : (int)manager->framecount;
}

/* Waits until frame number framecount is due, counted from baseticks, so that the
   rate holds on average; a frame that is already late starts a new count instead of
   hurrying the following ones. Returns the milliseconds since the previous call. */
Uint32 SDL_framerateDelay(FPSmanager* manager) {
    if (manager == NULL)
        return 0;
    if (manager->baseticks == 0)
        SDL_initFramerate(manager);
    manager->framecount++;
    const Uint32 now = nonZeroTicks();
    const Uint32 passed = now - manager->lastticks;
    manager->lastticks = now;
    const Uint32 due =
        manager->baseticks + (Uint32)((float)manager->framecount * manager->rateticks);
    if (now <= due) {
        SDL_Delay(due - now);
    } else {
        manager->framecount = 0;
        manager->baseticks = nonZeroTicks();
    }
    return passed;
}
