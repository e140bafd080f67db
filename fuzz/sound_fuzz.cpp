// Any bytes handed to the sound loaders, as a sample (decoded whole) and as a stream
// (decoded by the audio thread while it plays): null or a sound, never a crash or a hang.
#include "scratch_file.h"
#include "sound/fsound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

// The audio thread mixes after every SDL_DISKAUDIODELAY ms: each input waits for a few
// mixes, not for a sound card's 23 ms buffer.
const char* const AudioDriver = "disk";
const char* const AudioDelayMs = "1";
// Two mixes after the stream started: at least one whole mix decoded it.
const unsigned long MixesPerInput = 2;

ScratchFile scratch;

std::mutex mixMutex;
std::condition_variable mixed;
unsigned long mixes = 0; // guarded by mixMutex

// SDL_mixer's post-mix hook, on the audio thread after the stream and the channels.
void countMix(void*, Uint8*, int) {
    {
        std::lock_guard<std::mutex> lock(mixMutex);
        ++mixes;
    }
    mixed.notify_all();
}

// Blocks until the audio thread has mixed count more times. A decoder that loops holds
// the audio thread, and libFuzzer's -timeout reports this input as a hang.
void waitForMixes(unsigned long count) {
    std::unique_lock<std::mutex> lock(mixMutex);
    const unsigned long until = mixes + count;
    mixed.wait(lock, [until] { return mixes >= until; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", AudioDriver, 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    setenv("SDL_DISKAUDIODELAY", AudioDelayMs, 0);
    scratch = makeScratchFile("zorvan-sound-fuzz");
    if (SDL_Init(0) != 0 || !FSOUND_Init(44100, 16, 0))
        std::abort();
    Mix_SetPostMix(countMix, nullptr);
    // libFuzzer ends with exit(): the device's threads (the audio thread, the layer's
    // watcher) must be stopped before the static objects they read are destroyed, as the
    // game does with SDL_Quit.
    std::atexit(SDL_Quit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeScratch(scratch, data, size))
        return 0;
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, scratch.path.c_str(), 0, 0, 0);
    FSOUND_PlaySound(FSOUND_FREE, sample);
    // As the game's music: repeated for ever, so that a short file loops inside one mix.
    FSOUND_STREAM* stream = FSOUND_Stream_Open(scratch.path.c_str(), 0, 0, 0);
    FSOUND_Stream_SetLoopCount(stream, -1);
    FSOUND_Stream_Play(FSOUND_FREE, stream);
    if (sample != nullptr || stream != nullptr)
        waitForMixes(MixesPerInput);
    FSOUND_Stream_Close(stream);
    FSOUND_Sample_Free(sample);
    return 0;
}
