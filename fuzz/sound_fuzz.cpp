// Any bytes handed to the sound loaders, as a sample (decoded whole) and as a stream
// (decoded by the audio thread while it plays): null or a sound, never a crash.
#include "media/fsound.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFile;

bool writeScratch(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(scratchFile.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char name[] = "/tmp/zorvan-sound-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0 || SDL_Init(0) != 0 || !FSOUND_Init(44100, 16, 0))
        std::abort();
    close(fd);
    scratchFile = name;
    std::atexit([] { std::remove(scratchFile.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeScratch(data, size))
        return 0;
    if (FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, scratchFile.c_str(), 0, 0, 0)) {
        FSOUND_PlaySound(FSOUND_FREE, sample);
        FSOUND_Sample_Free(sample);
    }
    if (FSOUND_STREAM* stream = FSOUND_Stream_Open(scratchFile.c_str(), 0, 0, 0)) {
        FSOUND_Stream_SetLoopCount(stream, -1);
        FSOUND_Stream_Play(FSOUND_FREE, stream);
        SDL_Delay(1); // let the audio thread decode some of it
        FSOUND_Stream_Close(stream);
    }
    return 0;
}
