#pragma once
#include <cstdio>

// Times ball launches one by one through the roster's own spawnBall (picture decoded and
// uploaded, hit sound decoded), each followed by clearBalls, then the parts of a launch
// on their own: the picture (loadTexture), its decoding alone (IMG_Load) and the hit
// sound (FSOUND_Sample_Load). Needs the window and the sound device; leaves the roster
// empty and the schedule reset.
void timeLaunches(int count, std::FILE* out);
