#include "app/game.h"
#include "app/startup.h"
#include "app/title.h"

// Title and game take turns until the player leaves; every way out goes through exit().
int main(int, char**) {
    startUp();
    for (;;) {
        runTitle();
        runGame();
    }
}
