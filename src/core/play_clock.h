#pragma once
#include <SDL.h>
#include <atomic>

// The game's clock: SDL's ticks less the time in which no frame could run. The schedule,
// the death sequence and the caption's frame counter are timed in ticks, so a process
// stopped for a while (a laptop suspended, a debugger, SIGSTOP) would otherwise find
// balls launched and a death over the moment it goes on. The game thread looks at the
// clock at every reading and every frame it shows; between two looks no frame takes
// longer than LongestFrameMs, so an interval longer than that is a gap, and all of it but
// LongestFrameMs is taken out.
class PlayClock {
  public:
    // Longer than the title's 100 ms frames, with room for a slow frame on a busy machine.
    static const Uint32 LongestFrameMs = 250;

    // The game thread's look, at SDL's ticks real: the game's ticks.
    Uint32 look(Uint32 real);
    // The game stood still since the last look (its window minimized): all of that time
    // is taken out.
    void stoodStill(Uint32 real);
    // Another thread's reading: the game's ticks, without a look.
    Uint32 read(Uint32 real) const { return real - takenOut.load(); }

  private:
    bool looked = false;
    Uint32 lastLook = 0;
    std::atomic<Uint32> takenOut{0};
};
