/*
 * Sums the gaps in takenOut, which every reading subtracts from SDL's ticks.
 */
#include "core/play_clock.h"

Uint32 PlayClock::look(Uint32 real) {
    // Looks at 1000 and 1600 take out 600 - 250 = 350.
    if (looked && real - lastLook > LongestFrameMs)
        takenOut += real - lastLook - LongestFrameMs;
    looked = true;
    lastLook = real;
    return read(real);
}

void PlayClock::stoodStill(Uint32 real) {
    if (looked)
        takenOut += real - lastLook;
    looked = true;
    lastLook = real;
}
