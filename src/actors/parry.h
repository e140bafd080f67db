#pragma once

// Settles what the ball under ballCursor does to the fighter: parries it (score + 1),
// kills him (plays the whole death sequence, then true), or nothing.
bool checkBall();
// Three seconds of the death picture while the balls roll on.
void playDeath();
