// Prints what loading costs: the game loads its hit sound at every ball launch.
// Run: sound_load_bench [file.mp3] (default: the 0.3 s test tone).
#include "audio_sessions.h"
#include "sound_files.h"

#include "sound/fsound.h"

#include <chrono>
#include <cstdio>

namespace {

const int Rounds = 2000;

// Times all rounds as one span and divides, so the cost of reading the clock is spread over 2000
// steps instead of being added to each. A span of 500000 us comes out as 250 us a round. The first
// rounds count too, so any slow start is part of the average.
template <typename Step> double microsecondsPerRound(Step step) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i)
        step();
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / Rounds;
}

} // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : fixturePath("tone.mp3");
    DummyAudio audio;
    if (!audio.ready) {
        std::fprintf(stderr, "no audio device\n");
        return 1;
    }
    // One load up front proves that the file decodes. Without it, a wrong path would have the
    // loops below time 2000 failed loads and print them as real costs.
    if (FSOUND_SAMPLE* probe = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0)) {
        FSOUND_Sample_Free(probe);
    } else {
        std::fprintf(stderr, "%s is not sound\n", path.c_str());
        return 1;
    }
    double sample = microsecondsPerRound(
        [&] { FSOUND_Sample_Free(FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0)); });
    double stream = microsecondsPerRound(
        [&] { FSOUND_Stream_Close(FSOUND_Stream_Open(path.c_str(), 0, 0, 0)); });
    std::printf("%s\n", path.c_str());
    std::printf("sample load + free: %8.1f us\n", sample);
    std::printf("stream open + close: %8.1f us\n", stream);
    return 0;
}
