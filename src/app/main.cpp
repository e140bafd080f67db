#include "app/game.h"
#include "app/screen.h"
#include "app/startup.h"
#include "app/title.h"
#include "platform/data_folder.h"

// On Windows SDL.h renames main to SDL_main, which the game's own entry calls
// (src/platform/windows/entry.cpp): it sends standard output and error to stdout.txt and
// stderr.txt beside the program, and deletes them at exit when they stayed empty.
#include <SDL.h>

// Title and game take turns until the player leaves; every way out goes through exit().
// The command line chooses the window (--fullscreen, --window, --scale N).
int main(int argc, char** argv) {
    enterDataFolder();
    chooseScreen(argc, argv);
    startUp();
    for (;;) {
        runTitle();
        runGame();
    }
}
