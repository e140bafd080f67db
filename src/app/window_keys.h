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

// Every key-down the game or the window takes passes here, so that the RETURN of an
// Alt+RETURN stays the window's for as long as it is held: Alt is often let go first.
void noteKeyDown(const SDL_keysym& key);

// Whether RETURN is held as a press of the game's: without Alt, and not the RETURN that
// switched the screen. Once RETURN is seen up, its next press is the game's again.
bool returnHeldForTheGame(const Uint8* keys);
