// The game's reads of events and of the keyboard come here (the session is linked with
// -Wl,--wrap=SDL_PollEvent,--wrap=SDL_GetKeyState). Whatever the X server sends still
// comes first; then, once per pass over the events, the scripted player's key press.
#include "scripted_player.h"

#include <SDL.h>
#include <algorithm>
#include <iterator>

namespace {

Uint8 keyboard[SDLK_LAST]; // what the game reads as the keys held
bool passBegun = false;
std::vector<SDLKey> pressed;

void hold(const std::vector<SDLKey>& keys) {
    std::fill(std::begin(keyboard), std::end(keyboard), 0);
    for (SDLKey key : keys)
        keyboard[key] = 1;
}

} // namespace

extern "C" {

int __real_SDL_PollEvent(SDL_Event* event);

int __wrap_SDL_PollEvent(SDL_Event* event) {
    if (!passBegun) {
        passBegun = true;
        // The keys of the pass before are let go; the title reads them once it has
        // taken every event of its pass.
        hold({});
        pressed = scriptedPlayer.keysForNextPass();
    }
    if (__real_SDL_PollEvent(event))
        return 1;
    if (!pressed.empty()) {
        hold(pressed);
        SDL_Event press{};
        press.key.type = SDL_KEYDOWN;
        press.key.state = SDL_PRESSED;
        press.key.keysym.sym = pressed.front();
        pressed.clear();
        if (event != nullptr)
            *event = press;
        return 1;
    }
    // The pass is over; its keys stay held until the next one begins.
    passBegun = false;
    return 0;
}

Uint8* __wrap_SDL_GetKeyState(int* count) {
    if (count != nullptr)
        *count = SDLK_LAST;
    return keyboard;
}

} // extern "C"
