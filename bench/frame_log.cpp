/*
 * Turns the moments at which frames were shown into intervals, busy times and CPU use. The first
 * counted frame opens a stretch, later ones each add an interval, and an uncounted frame or print
 * closes it. The two wait stamps have to be set between one shown frame and the next to be taken
 * off that frame's interval.
 */
#include "frame_log.h"

#include "process_figures.h"

#include <algorithm>
#include <cmath>

namespace {

const double NsPerMs = 1e6;
const double NsPerS = 1e9;

// Nearest rank: the smallest interval that at least this share of intervals do not exceed.
double percentile(std::vector<double> sorted, double share) {
    if (sorted.empty())
        return 0;
    // The vector is a copy, so sorting leaves the caller's intervals in the order they came.
    std::sort(sorted.begin(), sorted.end());
    // For five values and a share of 0.50 the rank is ceil(2.5) = 3, which is index 2. Raising the
    // rank to at least 1 keeps the unsigned subtraction from wrapping.
    const double rank = std::ceil(share * static_cast<double>(sorted.size()));
    const std::size_t index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace

void FrameLog::frameShown(bool counted, int launches) {
    const std::int64_t now = monotonicNs();
    if (shown++ == 0)
        startupMs = msSinceExec();
    if (!counted) {
        closeStretch();
        return;
    }
    const double cpu = processCpuSeconds();
    // An opening frame gives no interval, since the time since lastNs would take in the pause
    // before it.
    if (!inStretch) {
        inStretch = true;
        ++stretches;
        stretchStartNs = now;
        stretchStartCpu = cpu;
    } else {
        const double interval = static_cast<double>(now - lastNs) / NsPerMs;
        // Stamps older than the last shown frame belong to an earlier wait; this frame then counts
        // as having waited 0 ms.
        const bool waited = waitStartNs >= lastNs && waitEndNs >= waitStartNs;
        const double wait = waited ? static_cast<double>(waitEndNs - waitStartNs) / NsPerMs : 0;
        intervalsMs.push_back(interval);
        busyMs.push_back(interval - wait);
        if (launches > 0) {
            ++launchFrames;
            worstLaunchFrameMs = std::max(worstLaunchFrameMs, interval);
            worstLaunchBusyMs = std::max(worstLaunchBusyMs, interval - wait);
        }
    }
    lastNs = now;
    lastCpu = cpu;
}

void FrameLog::closeStretch() {
    if (!inStretch)
        return;
    inStretch = false;
    // Ends at the last counted frame, not at the present moment, so the uncounted time after it
    // stays out.
    playedNs += lastNs - stretchStartNs;
    playedCpu += lastCpu - stretchStartCpu;
}

void FrameLog::print(std::FILE* out, bool withLaunches) {
    closeStretch();
    const double playedS = static_cast<double>(playedNs) / NsPerS;
    const double fps = playedS > 0 ? static_cast<double>(intervalsMs.size()) / playedS : 0;
    const double maxMs =
        intervalsMs.empty() ? 0 : *std::max_element(intervalsMs.begin(), intervalsMs.end());
    std::fprintf(out, "played_s: %.2f\n", playedS);
    // A stretch of n frames has n - 1 intervals, so one is added back for each stretch: 3 and 4
    // frames give 5 intervals, plus 2 makes 7.
    std::fprintf(out, "frames: %ld\n", static_cast<long>(intervalsMs.size()) + stretches);
    std::fprintf(out, "fps: %.3f\n", fps);
    std::fprintf(out, "interval_p50_ms: %.2f\n", percentile(intervalsMs, 0.50));
    std::fprintf(out, "interval_p99_ms: %.2f\n", percentile(intervalsMs, 0.99));
    std::fprintf(out, "interval_max_ms: %.2f\n", maxMs);
    std::fprintf(out, "busy_p50_ms: %.2f\n", percentile(busyMs, 0.50));
    std::fprintf(out, "busy_p99_ms: %.2f\n", percentile(busyMs, 0.99));
    std::fprintf(out, "busy_max_ms: %.2f\n", percentile(busyMs, 1.0));
    if (withLaunches) {
        std::fprintf(out, "launch_frames: %ld\n", launchFrames);
        std::fprintf(out, "launch_frame_max_ms: %.2f\n", worstLaunchFrameMs);
        std::fprintf(out, "launch_frame_busy_max_ms: %.2f\n", worstLaunchBusyMs);
    }
    std::fprintf(out, "cpu_s_per_s: %.4f\n", playedS > 0 ? playedCpu / playedS : 0);
    std::fprintf(out, "peak_rss_kb: %ld\n", peakRssKb());
    std::fprintf(out, "startup_ms: %.1f\n", startupMs);
}
