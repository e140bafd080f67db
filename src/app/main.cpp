#include "app/game.h"
#include "app/screen.h"
#include "app/startup.h"
#include "app/title.h"

// Where SDL has a start-up wrapper, SDL.h renames main so that the wrapper runs first: on
// Windows it sends standard output and error to stdout.txt and stderr.txt beside the
// program, and deletes them at exit when they stayed empty.
#include <SDL.h>

// Title and game take turns until the player leaves; every way out goes through exit().
// The command line chooses the window (--fullscreen, --window, --scale N).
int main(int argc, char** argv) {
    chooseScreen(argc, argv);
    startUp();
    for (;;) {
        runTitle();
        runGame();
    }
}
