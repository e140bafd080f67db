/*
 * Runs the sound layer on an SDL device chosen through environment variables, and measures what
 * the disk driver has written by the size of its file. waitFrames polls that size while the device
 * plays, and finish ends SDL before it reads the samples back.
 */
#include "audio_sessions.h"

#include "sound/fsound.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

const std::size_t FrameBytes = 4;
// Milliseconds the disk driver waits after each 1024-frame buffer (23 ms of sound).
const char* DiskWriteDelay = "5";
const Uint32 WaitLimitMs = 10000;

std::size_t fileFrames(const std::string& file) {
    struct stat info {};
    return stat(file.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) / FrameBytes : 0;
}

} // namespace

DummyAudio::DummyAudio() {
    // Set before FSOUND_Init, since SDL reads the driver's name when its audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ready = FSOUND_Init(MixRate, MixChannels, 0);
}

DummyAudio::~DummyAudio() {
    SDL_Quit();
}

DiskCapture::DiskCapture(const std::string& file) : file(file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", DiskWriteDelay, 1);
    ready = FSOUND_Init(MixRate, MixChannels, 0);
    open = ready;
}

DiskCapture::~DiskCapture() {
    if (open)
        SDL_Quit();
}

bool DiskCapture::waitFrames(std::size_t frames) const {
    // Counted from the file's size now: with 1000 frames already written, a wait for 500 ends at
    // 1500.
    std::size_t target = fileFrames(file) + frames;
    Uint32 start = SDL_GetTicks();
    while (fileFrames(file) < target) {
        // Unsigned subtraction stays right when the tick counter wraps.
        if (SDL_GetTicks() - start > WaitLimitMs)
            return false;
        SDL_Delay(1);
    }
    return true;
}

std::vector<std::int16_t> DiskCapture::finish() {
    if (open)
        SDL_Quit(); // closes the file, so that everything written is there
    // Keeps the destructor from calling SDL_Quit a second time.
    open = false;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples(fileFrames(file) * FrameBytes / sizeof(std::int16_t));
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
    return samples;
}
