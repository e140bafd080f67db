// The sound layer opened for one test, on one of SDL's devices that need no sound card.
// Each ends with SDL_Quit, as the game does at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const int MixRate = 44100;
const int MixChannels = 16;

// SDL's dummy driver: mixes in real time and throws the output away.
struct DummyAudio {
    bool ready;
    DummyAudio();
    ~DummyAudio();
    DummyAudio(const DummyAudio&) = delete;
    DummyAudio& operator=(const DummyAudio&) = delete;
};

// SDL's disk driver: writes everything it mixes to a file, a few times faster than
// real time, so that a test can check the very samples that were played.
struct DiskCapture {
    std::string file;
    bool ready;
    bool open;
    explicit DiskCapture(const std::string& file);
    ~DiskCapture();
    DiskCapture(const DiskCapture&) = delete;
    DiskCapture& operator=(const DiskCapture&) = delete;
    // Waits until the device has written at least frames more stereo frames; false when
    // that takes longer than a few seconds.
    bool waitFrames(std::size_t frames) const;
    // Closes the device and returns all it wrote: interleaved stereo 16-bit samples.
    std::vector<std::int16_t> finish();
};
