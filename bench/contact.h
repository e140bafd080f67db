#pragma once
#include "actors/ball.h"
#include "moves.h"

// Where the fighter stands, as the parry test sees him: his top left corner and the width
// of his cell.
struct Stand {
    int x;
    int y;
    int width;
};

enum class Contact { None, Parry, Death };

// What the parry test makes of a ball that has just moved, for a fighter in this pose:
// the same zones, windows and facing rule as checkBall, without its sound and score.
Contact contactOf(const Ball& ball, const Stand& stand, Pose pose);
// Is the ball anywhere between his fists (the body included)?
bool inReach(const Ball& ball, const Stand& stand);
// Moving away and outside his reach: it can never touch him again, since only a parry
// turns a ball round.
bool goneForGood(const Ball& ball, const Stand& stand);
// Moving towards the middle of his body (not away from it).
bool approaching(const Ball& ball, const Stand& stand);
// Still inside -60..640, where the game keeps it.
bool onField(const Ball& ball);
