#pragma once
#include "actors/ball.h"

#include <list>

// Every ball in play, oldest first. The list owns its balls.
typedef std::list<Ball*> BallList;
extern BallList balls;
// The one iterator every pass over balls walks with; the parry test reads its ball.
extern BallList::iterator ballCursor;

// Horizontal range a ball may occupy before it counts as gone.
const int LeftmostX = -60;
const int RightmostX = 640;

void spawnBall(float bonus);
// Adds a ball every 10 s up to three, then raises the bonus every 10 s; replaces the
// balls that left the screen.
void updateSchedule();
// Destroys every ball and resets the schedule.
void clearBalls();
