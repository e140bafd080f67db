// Frame n after the base is due at base + n * 1000 / rate milliseconds; a frame that is
// already late does not wait and starts a new base, so a slow frame is never made up for
// by a burst of short ones. SDL_Delay yields to the browser, which paints meanwhile: the
// frames follow this clock, whatever the display's refresh rate.
#include <SDL_framerate.h>

namespace {

const float MillisecondsPerSecond = 1000.0f;

float millisecondsPerFrame(Uint32 rate) {
    return MillisecondsPerSecond / static_cast<float>(rate);
}

} // namespace

void SDL_initFramerate(FPSmanager* manager) {
    if (manager == nullptr)
        return;
    manager->framecount = 0;
    manager->rate = FPS_DEFAULT;
    manager->rateticks = millisecondsPerFrame(FPS_DEFAULT);
    manager->baseticks = SDL_GetTicks();
    manager->lastticks = manager->baseticks;
}

int SDL_setFramerate(FPSmanager* manager, Uint32 rate) {
    if (manager == nullptr || rate < FPS_LOWER_LIMIT || rate > FPS_UPPER_LIMIT)
        return -1;
    manager->framecount = 0;
    manager->rate = rate;
    manager->rateticks = millisecondsPerFrame(rate);
    return 0;
}

int SDL_getFramerate(FPSmanager* manager) {
    return manager == nullptr ? -1 : static_cast<int>(manager->rate);
}

int SDL_getFramecount(FPSmanager* manager) {
    return manager == nullptr ? -1 : static_cast<int>(manager->framecount);
}

Uint32 SDL_framerateDelay(FPSmanager* manager) {
    if (manager == nullptr)
        return 0;
    if (manager->baseticks == 0)
        SDL_initFramerate(manager);
    ++manager->framecount;
    const Uint32 now = SDL_GetTicks();
    const Uint32 passed = now - manager->lastticks;
    manager->lastticks = now;
    const Uint32 due =
        manager->baseticks +
        static_cast<Uint32>(static_cast<float>(manager->framecount) * manager->rateticks);
    if (now <= due) {
        SDL_Delay(due - now);
    } else {
        manager->framecount = 0;
        manager->baseticks = SDL_GetTicks();
    }
    return passed;
}
