#pragma once

// Plays one game, from RETURN on the title screen to the fighter's death or ESC.
void runGame();
