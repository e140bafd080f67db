#include "app/window_keys.h"

#include "platform/keyboard.h"

namespace {

// The RETURN held now switched the screen. A key-up does not end it: SDL sends one of its
// own for every key when the window loses the focus at a switch, and then finds the key
// still held when the focus is back.
bool returnSwitchedTheScreen = false;

} // namespace

WindowCommand windowCommandOf(const SDL_keysym& key) {
    const bool alt = (key.mod & KMOD_ALT) != 0 || altKeyDown();
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    switch (key.sym) {
    case SDLK_F11:
        return SwitchFullScreen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return alt ? SwitchFullScreen : NoWindowCommand;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
        return ctrl ? GrowWindow : NoWindowCommand;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return ctrl ? ShrinkWindow : NoWindowCommand;
    default:
        return NoWindowCommand;
    }
}

bool altHeld(const Uint8* keys) {
    return keys[SDLK_LALT] || keys[SDLK_RALT] || altKeyDown();
}

void noteKeyDown(const SDL_keysym& key) {
    if (key.sym == SDLK_RETURN)
        returnSwitchedTheScreen = windowCommandOf(key) == SwitchFullScreen;
}

bool returnHeldForTheGame(const Uint8* keys) {
    if (!keys[SDLK_RETURN]) {
        returnSwitchedTheScreen = false;
        return false;
    }
    return !returnSwitchedTheScreen && !altHeld(keys);
}
