// The game's window, full screen or larger, below the game: the game draws its 640 by 480
// frames as it always has, and they are put on the window or the screen scaled to the
// largest 4:3 box that fits, with black bars. F11 and Alt+Enter switch to full screen (at
// the desktop's own resolution) and back, Ctrl+= and Ctrl+- make the window a scale larger
// or smaller, at any moment. While the window is minimized no frame runs and every sound
// holds where it is.
#pragma once
#include "app/screen_choice.h"

// The player's choice, from the settings file and the command line (see
// applyScreenArguments); every change is written back to the settings file.
void chooseScreen(int argc, char** argv);
// A choice of the caller's own, with no settings file read or written.
void useScreenChoice(const ScreenChoice& choice);

// Opens the window as chosen, falling back to the 640 by 480 window; with nothing chosen,
// that window alone, as the game always opened it. setUpContext puts the game's OpenGL
// state into a context: it is called again after every change of mode. False when no
// window opens.
bool openScreen(void (*setUpContext)());

// In place of the buffer swap, at the end of every frame: puts the frame on the window and
// shows it with swap (SDL's own); then makes the changes the window's keys asked for and
// waits while the window is minimized. True when it waited.
bool presentFrame(void (*swap)());
