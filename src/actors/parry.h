#pragma once
#include "actors/player.h"

// The body is the reach less 30 pixels on each side.
const int BodyInset = 30;

// Is a ball whose top edge is at ballTop inside the window the guard covers, for a
// fighter whose top is at fighterTop?
bool guardCovers(Guard guard, int ballTop, int fighterTop);
// Does a ball travelling in direction come at the side he faces? Only the way it travels
// counts, not the side of him it is on.
bool comesAtFront(int direction, Facing facing);

// Settles what the ball under ballCursor does to the fighter: parries it (score + 1),
// kills him (plays the whole death sequence, then true), or nothing.
bool checkBall();
// Three seconds of the death picture while the balls roll on.
void playDeath();
