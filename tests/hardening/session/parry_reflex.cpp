#include "parry_reflex.h"

#include "actors/player.h"
#include "actors/roster.h"

#include <climits>

namespace {

// Ball tops, in pixels below the fighter's top, up to which the high guard is taken and
// from which the low one is; the middle guard between. Each keeps 14 pixels or more
// inside its window (high < 55, middle 21..89, low > 60), more than a ball rises or
// falls in the frame it takes a press to act.
const int HighGuardUpTo = 37;
const int LowGuardFrom = 75;

struct Threat {
    const Ball* ball = nullptr;
    int distance = INT_MAX;
};

// The ball that will reach him first among those moving toward him.
Threat nearestThreat() {
    Threat nearest;
    const int reachLeft = player.x;
    const int reachRight = player.x + player.source.w;
    for (const Ball* ball : balls) {
        const int left = static_cast<int>(ball->x);
        int distance = INT_MAX;
        if (ball->direction == -1 && left >= reachLeft)
            distance = left - reachRight;
        else if (ball->direction == 1 && left + ball->width <= reachRight)
            distance = reachLeft - (left + ball->width);
        if (distance < nearest.distance) {
            nearest.ball = ball;
            nearest.distance = distance;
        }
    }
    return nearest;
}

Guard guardFor(const Ball& ball) {
    const int below = static_cast<int>(ball.y) - player.y;
    if (below <= HighGuardUpTo)
        return GuardHigh;
    if (below >= LowGuardFrom)
        return GuardLow;
    return GuardMiddle;
}

SDLKey arrowOf(Facing facing) {
    return facing == FacingRight ? SDLK_RIGHT : SDLK_LEFT;
}

} // namespace

// The fighter's key mapping: UP or DOWN set a guard, the arrow of the side faced drops
// to the middle guard, the other arrow turns him round and keeps his guard.
std::vector<SDLKey> parryKeys() {
    const Threat threat = nearestThreat();
    if (threat.ball == nullptr)
        return {};
    // A ball moving left comes at a fighter who faces right, and the other way round.
    const Facing facing = threat.ball->direction == -1 ? FacingRight : FacingLeft;
    const Guard guard = guardFor(*threat.ball);
    if (player.facing != facing) {
        std::vector<SDLKey> keys = {arrowOf(facing)};
        if (guard == GuardHigh)
            keys.push_back(SDLK_UP);
        else if (guard == GuardLow)
            keys.push_back(SDLK_DOWN);
        return keys; // a middle guard waits for the next press
    }
    if (player.guard == guard)
        return {};
    if (guard == GuardHigh)
        return {SDLK_UP};
    if (guard == GuardLow)
        return {SDLK_DOWN};
    return {arrowOf(facing)};
}
