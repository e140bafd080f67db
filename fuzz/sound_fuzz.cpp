// Any bytes handed to the sound loaders, as a sample (decoded whole) and as a stream
// (decoded by the mixer while it plays): null or a sound, never a crash or a hang.
#include "scratch_file.h"
#include "sound/fsound.h"

#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// SDL's disk driver writes to /dev/null: a device with an audio thread, and no card.
const char* const AudioDriver = "disk";
// Two mixes after the stream started: the second begins where the first left the
// decoder, as the audio thread's next one would.
const int MixesPerInput = 2;

ScratchFile scratch;

// The mixer's callback, taken from it when it opens the device. The audio thread is given
// one that writes silence: the mixes are made here, on the fuzzing thread, so that each
// input costs no wait for another thread and reaches the same code every time it runs.
struct Mixing {
    void (*callback)(void*, Uint8*, int) = nullptr;
    void* userdata = nullptr;
    std::vector<Uint8> buffer;
};
Mixing mixing;

void writeSilence(void*, Uint8* out, int length) {
    SDL_memset(out, 0, static_cast<size_t>(length));
}

// As the audio thread mixes: under the audio lock, one device buffer at a time.
void mix(int count) {
    for (int i = 0; i < count; ++i) {
        SDL_LockAudio();
        mixing.callback(mixing.userdata, mixing.buffer.data(),
                        static_cast<int>(mixing.buffer.size()));
        SDL_UnlockAudio();
    }
}

} // namespace

// The sound layer's mixer opens the device through here (-Wl,--wrap=SDL_OpenAudio).
extern "C" int __real_SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained);
extern "C" int __wrap_SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained) {
    SDL_AudioSpec mine = *desired;
    mine.callback = writeSilence;
    mine.userdata = nullptr;
    SDL_AudioSpec opened{};
    const int result = __real_SDL_OpenAudio(&mine, &opened);
    if (result == 0) {
        mixing.callback = desired->callback;
        mixing.userdata = desired->userdata;
        mixing.buffer.assign(opened.size, 0);
    }
    if (obtained != nullptr)
        *obtained = opened;
    return result;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", AudioDriver, 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    scratch = makeScratchFile("zorvan-sound-fuzz");
    if (SDL_Init(0) != 0 || !FSOUND_Init(44100, 16, 0) || mixing.callback == nullptr)
        std::abort();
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
        mix(MixesPerInput);
    FSOUND_Stream_Close(stream);
    FSOUND_Sample_Free(sample);
    return 0;
}
