// The game's display going away under it: its X server ends, or drops the game's
// connection (a desktop's "force quit" does, and destroys the game's window with it).
// Xlib's own answer is exit(), whose clean-up closes the window through SDL: sdl12-compat
// then waits on the dead connection for ever, and classic SDL 1.2 now and then crashes.
#pragma once

// From now on lost, which must not return, is called as soon as the connection to the
// game's display is found broken or one of the game's windows destroyed under it; every
// other X error goes to the handler that was there before. Called once SDL's video has
// started: SDL sets handlers of its own as it connects. Nothing where there is no X11.
void onDisplayLost(void (*lost)());
