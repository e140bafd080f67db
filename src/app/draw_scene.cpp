#include "actors/player.h"
#include "actors/roster.h"
#include "core/scene.h"
#include "media/level.h"

// Later balls are drawn over earlier ones, and every ball over the fighter.
void drawScene() {
    level.draw();
    player.draw();
    for (ballCursor = balls.begin(); ballCursor != balls.end(); ++ballCursor)
        (*ballCursor)->draw();
}
