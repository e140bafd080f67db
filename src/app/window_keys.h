#pragma once
#include <SDL.h>

// The keys that change the window rather than play: they never reach the game.
enum WindowCommand {
    NoWindowCommand,
    SwitchFullScreen, // F11, Alt+Enter: full screen, or back to the window
    GrowWindow,       // Ctrl+= (or Ctrl++): the window one scale larger
    ShrinkWindow,     // Ctrl+-: one scale smaller
};

// The key's command; Alt counts as SDL says or as the system does (platform/keyboard.h).
WindowCommand windowCommandOf(const SDL_keysym& key);

// Whether an Alt key is held in the keyboard state: RETURN then switches the screen and
// does not start a game.
bool altHeld(const Uint8* keys);
