#include "launch_timing.h"

#include "actors/roster.h"
#include "process_figures.h"

#include <algorithm>
#include <vector>

namespace {

const double NsPerMs = 1e6;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

void timeLaunches(int count, std::FILE* out) {
    if (count <= 0)
        return;
    std::vector<double> launches;
    std::vector<double> releases;
    for (int i = 0; i < count; ++i) {
        const std::int64_t start = monotonicNs();
        spawnBall(0.0f);
        const std::int64_t launched = monotonicNs();
        clearBalls();
        const std::int64_t released = monotonicNs();
        launches.push_back(static_cast<double>(launched - start) / NsPerMs);
        releases.push_back(static_cast<double>(released - launched) / NsPerMs);
    }
    std::fprintf(out, "launches_timed: %d\n", count);
    std::fprintf(out, "launch_median_ms: %.3f\n", median(launches));
    std::fprintf(out, "launch_max_ms: %.3f\n", *std::max_element(launches.begin(), launches.end()));
    std::fprintf(out, "release_median_ms: %.3f\n", median(releases));
}
