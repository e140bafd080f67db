/*
 * Counts frames and publishes the count about once a second as the rate shown in the caption.
 */
#include "app/frame_counter.h"

#include <SDL.h>

double framesCounted;
double fpsShown;
std::int32_t nextFpsTicks;

namespace {
const Uint32 SampleMilliseconds = 1000;
}

void countFrame() {
    const Uint32 now = SDL_GetTicks();
    // A sample at tick 5000 makes 6000 the next mark: a frame at 6000 is still counted, one at
    // 6001 samples.
    if (static_cast<std::int32_t>(now) > nextFpsTicks) {
        fpsShown = framesCounted;
        // Wraps like the tick count itself instead of overflowing.
        nextFpsTicks = static_cast<std::int32_t>(now + SampleMilliseconds);
        framesCounted = 0.0;
    } else {
        framesCounted += 1.0;
    }
}
