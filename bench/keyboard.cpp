#include "keyboard.h"

#include <SDL.h>

namespace {

SDLKey mainKey(ArrowKeys arrows, bool escape, bool enter) {
    if (escape)
        return SDLK_ESCAPE;
    if (enter)
        return SDLK_RETURN;
    if (arrows & KeyUp)
        return SDLK_UP;
    if (arrows & KeyDown)
        return SDLK_DOWN;
    return (arrows & KeyLeft) ? SDLK_LEFT : SDLK_RIGHT;
}

} // namespace

void pressKeys(ArrowKeys arrows, bool escape, bool enter) {
    // Let SDL take what the X server sent first: a focus change rewrites the key state.
    SDL_PumpEvents();
    Uint8* state = SDL_GetKeyState(NULL);
    holdArrows(state, arrows);
    state[SDLK_ESCAPE] = escape;
    state[SDLK_RETURN] = enter;

    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = mainKey(arrows, escape, enter);
    SDL_PushEvent(&event);
}
