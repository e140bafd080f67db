/*
 * Tests the ball under ballCursor against the fighter's body, then against his reach, facing and
 * guard. A fatal hit plays the death sequence to its end before the result returns. That sequence
 * walks the list with the same ballCursor, so after true the caller has lost its place.
 */
#include "actors/parry.h"

#include "actors/player.h"
#include "actors/roster.h"
#include "core/counters.h"
#include "core/frame_clock.h"
#include "core/scene.h"

#include <SDL.h>

namespace {

const Uint32 DeathMilliseconds = 3000;
const int DeathX = 255;
const int DeathY = 435;

} // namespace

// The bounds are strict and the windows overlap: with fighterTop 300, middle covers 321 to 389,
// low 361 and more, high 354 and less.
bool guardCovers(Guard guard, int ballTop, int fighterTop) {
    switch (guard) {
    case GuardMiddle:
        return ballTop > fighterTop + 20 && ballTop < fighterTop + 90;
    case GuardLow:
        return ballTop > fighterTop + 60;
    case GuardHigh:
        return ballTop < fighterTop + 55;
    }
    return false;
}

bool comesAtFront(int direction, Facing facing) {
    return (facing == FacingRight && direction == -1) || (facing == FacingLeft && direction == 1);
}

bool checkBall() {
    Ball& ball = **ballCursor;
    const int bx = static_cast<int>(ball.x);
    const int by = static_cast<int>(ball.y);
    const int bw = ball.width;
    const int fx = player.x;
    const int fw = player.source.w;

    // A ball that overlaps the body kills, at any height and whatever the guard.
    if (bx < fx + fw - BodyInset && bx + bw > fx + BodyInset) {
        playDeath();
        return true;
    }
    // With fx 300, fw 100 and a ball 40 wide, bx from 261 to 290 or 370 to 399 is in reach without
    // touching the body.
    const bool inReach = bx < fx + fw && bx + bw > fx;
    if (!inReach || !comesAtFront(ball.direction, player.facing) ||
        !guardCovers(player.guard, by, player.y))
        return false;
    // Turned round, the ball fails comesAtFront on later passes while he faces the same way, so
    // one approach scores once.
    ball.rebound();
    ++score;
    return false;
}

void playDeath() {
    const Uint32 start = SDL_GetTicks();
    FSOUND_PlaySound(FSOUND_FREE, player.dieSound);
    player.loadSheet("Medias/Sprites/Die.png", 156, 32, 1, 1);
    player.x = DeathX;
    player.y = DeathY;
    // Nothing is read or tested meanwhile: the balls just roll on and spin.
    while (SDL_GetTicks() - start < DeathMilliseconds) {
        for (ballCursor = balls.begin(); ballCursor != balls.end(); ++ballCursor)
            (*ballCursor)->advance();
        drawScene();
        SDL_framerateDelay(&frameRate);
        SDL_GL_SwapBuffers();
    }
}
