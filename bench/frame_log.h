#pragma once
#include "process_figures.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Every frame shown, timed just after its buffer swap. Frames of play come in stretches
// (a game, or the floor's whole run); the intervals and the CPU time are counted inside
// the stretches only, so that title screens and pauses do not dilute them. A frame's busy
// time is its interval less the frame clock's wait: what the frame itself cost, which a
// busy machine lengthens far less than it delays the frame.
class FrameLog {
  public:
    // Around the frame clock's wait of each frame.
    void waitStarts() { waitStartNs = monotonicNs(); }
    void waitEnds() { waitEndNs = monotonicNs(); }
    // counted: a frame of play; launches: balls launched during the frame.
    void frameShown(bool counted, int launches);
    // Prints the figures as "name: value" lines. Ends the stretch under way.
    void print(std::FILE* out, bool withLaunches);
    long framesShown() const { return shown; }
    // Milliseconds from the exec to the first frame shown.
    double startup() const { return startupMs; }

  private:
    void closeStretch();

    long shown = 0;
    double startupMs = -1;
    bool inStretch = false;
    long stretches = 0;
    std::int64_t stretchStartNs = 0;
    double stretchStartCpu = 0;
    std::int64_t lastNs = 0;
    double lastCpu = 0;
    std::int64_t playedNs = 0;
    double playedCpu = 0;
    std::int64_t waitStartNs = 0;
    std::int64_t waitEndNs = 0;
    std::vector<double> intervalsMs;
    std::vector<double> busyMs;
    long launchFrames = 0;
    double worstLaunchFrameMs = 0;
    double worstLaunchBusyMs = 0;
};
