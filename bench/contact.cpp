/*
 * Judges a ball against the fighter by horizontal overlap in whole pixels, with the coordinates
 * cut to int first. The tests share the same edges, so a ball cannot be both in reach and gone for
 * good.
 */
#include "contact.h"

#include "actors/parry.h"
#include "actors/roster.h"

bool inReach(const Ball& ball, const Stand& stand) {
    // With x 260, width 120 and a ball 44 wide, bx from 217 to 379 is in reach; merely touching
    // edges are not.
    const int bx = static_cast<int>(ball.x);
    return bx < stand.x + stand.width && bx + ball.width > stand.x;
}

Contact contactOf(const Ball& ball, const Stand& stand, Pose pose) {
    const int bx = static_cast<int>(ball.x);
    const int by = static_cast<int>(ball.y);
    // Tested before the parry, so a ball this deep kills whatever the pose.
    if (bx < stand.x + stand.width - BodyInset && bx + ball.width > stand.x + BodyInset)
        return Contact::Death;
    if (inReach(ball, stand) && comesAtFront(ball.direction, pose.facing) &&
        guardCovers(pose.guard, by, stand.y))
        return Contact::Parry;
    return Contact::None;
}

bool goneForGood(const Ball& ball, const Stand& stand) {
    const int bx = static_cast<int>(ball.x);
    if (ball.direction > 0)
        return bx >= stand.x + stand.width;
    return bx + ball.width <= stand.x;
}

bool approaching(const Ball& ball, const Stand& stand) {
    const double ballMiddle = ball.x + ball.width / 2.0;
    const double bodyMiddle = stand.x + stand.width / 2.0;
    return ball.direction > 0 ? ballMiddle < bodyMiddle : ballMiddle > bodyMiddle;
}

bool onField(const Ball& ball) {
    const int xi = static_cast<int>(ball.x);
    return xi >= LeftmostX && xi <= RightmostX;
}
