/*
 * Measures a launch as a whole, then its release and its parts, each over the same number of
 * repetitions. timeEach runs the work between two clock readings and the undo after them, so every
 * repetition starts from the same state and clean-up does not count. The results are gathered
 * first and printed together at the end, mostly as medians, which a few slow repetitions hardly
 * move.
 */
#include "launch_timing.h"

#include "actors/roster.h"
#include "media/texture.h"
#include "process_figures.h"
#include "sound/fsound.h"

#include <SDL_image.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

const double NsPerMs = 1e6;
const char* const BallPicture = "Medias/Sprites/Ball1.png";
const char* const HitSound = "Medias/Sounds/Hit.mp3";

// Needs at least one value. Sorts its own copy: 1, 2, 4, 9 has an even count and gives (2 + 4) / 2
// = 3, while 1, 2, 9 gives 2.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds each call of work took (by clock, or of this thread's CPU time); undo runs
// after each, untimed.
std::vector<double> timeEach(int count, const std::function<void()>& work,
                             const std::function<void()>& undo, bool cpu = false) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const std::int64_t start = cpu ? threadCpuNs() : monotonicNs();
        work();
        const std::int64_t end = cpu ? threadCpuNs() : monotonicNs();
        times.push_back(static_cast<double>(end - start) / NsPerMs);
        undo();
    }
    return times;
}

} // namespace

void timeLaunches(int count, std::FILE* out) {
    // Nothing may be timed past here with a count of zero, as median and max_element below both
    // need a value.
    if (count <= 0)
        return;
    // Clearing after each launch keeps the roster from filling up, so every launch meets an empty
    // one.
    const std::vector<double> launches = timeEach(
        count, [] { spawnBall(0.0f); }, [] { clearBalls(); });
    // On a busy machine the clock also counts the time spent waiting for a processor.
    const std::vector<double> launchesCpu = timeEach(
        count, [] { spawnBall(0.0f); }, [] { clearBalls(); }, true);
    // The roles are swapped here: the launch goes untimed and clearBalls is the work. Each pass
    // times a single call, because a ball must be launched anew before each release.
    std::vector<double> releases;
    for (int i = 0; i < count; ++i) {
        spawnBall(0.0f);
        releases.push_back(timeEach(
                               1, [] { clearBalls(); }, [] {})
                               .front());
    }
    // The parts of a launch, through the same calls it makes.
    GLuint texture = 0;
    // The variable is captured by reference, so the undo deletes the texture that the work has
    // just made; the surface and sample below are freed the same way.
    const std::vector<double> pictures = timeEach(
        count, [&] { texture = loadTexture(BallPicture, GL_RGBA, "picture"); },
        [&] { glDeleteTextures(1, &texture); });
    SDL_Surface* surface = nullptr;
    const std::vector<double> decodes = timeEach(
        count, [&] { surface = IMG_Load(BallPicture); }, [&] { SDL_FreeSurface(surface); });
    FSOUND_SAMPLE* sample = nullptr;
    const std::vector<double> sounds = timeEach(
        count, [&] { sample = FSOUND_Sample_Load(FSOUND_FREE, HitSound, 0, 0, 0); },
        [&] { FSOUND_Sample_Free(sample); });

    std::fprintf(out, "launches_timed: %d\n", count);
    std::fprintf(out, "launch_median_ms: %.3f\n", median(launches));
    std::fprintf(out, "launch_max_ms: %.3f\n", *std::max_element(launches.begin(), launches.end()));
    std::fprintf(out, "launch_cpu_median_ms: %.3f\n", median(launchesCpu));
    std::fprintf(out, "launch_picture_median_ms: %.3f\n", median(pictures));
    std::fprintf(out, "launch_picture_decode_median_ms: %.3f\n", median(decodes));
    std::fprintf(out, "launch_sound_median_ms: %.3f\n", median(sounds));
    std::fprintf(out, "release_median_ms: %.3f\n", median(releases));
}
