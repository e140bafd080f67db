// The objects that live for the whole run, defined together so that they are made in
// this order and released at exit in the reverse one.
#include "actors/player.h"
#include "actors/roster.h"
#include "app/menu.h"
#include "media/level.h"

Level level;
Player player;
Menu menu;
BallList balls;

// Balls still in play when the process ends (the window closed during a game) go with
// the list, so that nothing the game made outlives it.
struct ReleaseBallsAtExit {
    ~ReleaseBallsAtExit() { clearBalls(); }
} releaseBallsAtExit;
