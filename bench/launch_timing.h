#pragma once
#include <cstdio>

// Times ball launches one by one through the roster's own spawnBall (picture decoded and
// uploaded, hit sound decoded), each followed by clearBalls. Needs the window and the
// sound device; leaves the roster empty and the schedule reset.
void timeLaunches(int count, std::FILE* out);
