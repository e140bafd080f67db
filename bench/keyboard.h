#pragma once
#include "moves.h"

// Presses keys as a player would: SDL's keyboard state set to the keys held (the arrows
// given, ESC and RETURN as asked, nothing else), then one key-down event queued. The game
// reads the state when it takes the event.
void pressKeys(ArrowKeys arrows, bool escape, bool enter);
