// The part of SDL_mixer that the sound layer calls, on every platform. Debian's SDL_mixer
// 1.2 brings some forty libraries into the process for formats the game never plays (its
// MIDI synthesiser alone loads SDL2, JACK and GLib), and loading them was a tenth of the
// time to the first frame; Windows and the fuzz targets have no SDL_mixer source to build
// (the archive lists sdl-mixer1.2's source but serves none of its files); emscripten's own
// SDL_mixer is a JavaScript library that knows its own chunk ids only and has no music
// hook. This one mixes Mix_Chunk structures and the hook over SDL_OpenAudio. SDL 1.2 calls
// it on an audio thread of its own, so every change to what the callback reads is made
// under SDL_LockAudio; in a browser the callback runs on the page's one thread between
// two of the game's frames, and the lock does nothing.
#include "SDL_mixer.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

const int SampleMin = -32768;
const int SampleMax = 32767;

struct Channel {
    Mix_Chunk* chunk = nullptr;
    Uint32 position = 0; // bytes already played
};

struct Mixer {
    int openCount = 0;
    SDL_AudioSpec spec{};
    std::vector<Channel> channels;
    void (*hook)(void*, Uint8*, int) = nullptr;
    void* hookArgument = nullptr;
};

Mixer mixer;

// Holds the audio callback off while the game thread changes what it reads.
struct CallbackLock {
    CallbackLock() { SDL_LockAudio(); }
    ~CallbackLock() { SDL_UnlockAudio(); }
    CallbackLock(const CallbackLock&) = delete;
    CallbackLock& operator=(const CallbackLock&) = delete;
};

Sint16 clip(int value) {
    return static_cast<Sint16>(value < SampleMin   ? SampleMin
                               : value > SampleMax ? SampleMax
                                                   : value);
}

// Adds the channel's next bytes over out, at the chunk's volume; frees the channel at
// the chunk's end.
void mixChannel(Channel& channel, Uint8* out, int length) {
    const Mix_Chunk& chunk = *channel.chunk;
    const Uint32 left = chunk.alen - channel.position;
    const Uint32 bytes = left < Uint32(length) ? left : Uint32(length);
    const Uint8* from = chunk.abuf + channel.position;
    for (Uint32 at = 0; at + 1 < bytes; at += 2) {
        Sint16 mixed;
        Sint16 added;
        std::memcpy(&mixed, out + at, 2);
        std::memcpy(&added, from + at, 2);
        mixed = clip(mixed + added * chunk.volume / MIX_MAX_VOLUME);
        std::memcpy(out + at, &mixed, 2);
    }
    channel.position += bytes;
    if (channel.position >= chunk.alen)
        channel = Channel();
}

// SDL's audio callback: the music hook writes the whole buffer, the channels go over it.
void mixAll(void*, Uint8* out, int length) {
    if (mixer.hook != nullptr)
        mixer.hook(mixer.hookArgument, out, length);
    else
        std::memset(out, mixer.spec.silence, static_cast<size_t>(length));
    for (Channel& channel : mixer.channels) {
        if (channel.chunk != nullptr)
            mixChannel(channel, out, length);
    }
}

} // namespace

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    if (mixer.openCount > 0) {
        ++mixer.openCount;
        return 0;
    }
    // Only signed 16-bit samples in the machine's order are mixed here: what the sound
    // layer asks for.
    if (format != AUDIO_S16SYS)
        return -1;
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = format;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = static_cast<Uint16>(chunksize);
    wanted.callback = mixAll;
    if (SDL_OpenAudio(&wanted, &mixer.spec) != 0 || mixer.spec.format != AUDIO_S16SYS)
        return -1;
    mixer.openCount = 1;
    SDL_PauseAudio(0);
    return 0;
}

void Mix_CloseAudio() {
    if (mixer.openCount == 0 || --mixer.openCount > 0)
        return;
    // The callback has stopped for good once SDL_CloseAudio returns.
    SDL_CloseAudio();
    mixer.channels.clear();
    mixer.hook = nullptr;
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    if (mixer.openCount > 0) {
        if (frequency != nullptr)
            *frequency = mixer.spec.freq;
        if (format != nullptr)
            *format = mixer.spec.format;
        if (channels != nullptr)
            *channels = mixer.spec.channels;
    }
    return mixer.openCount;
}

int Mix_AllocateChannels(int count) {
    if (count >= 0) {
        CallbackLock lock;
        mixer.channels.resize(static_cast<size_t>(count));
    }
    return static_cast<int>(mixer.channels.size());
}

void Mix_HookMusic(void (*mix)(void*, Uint8*, int), void* argument) {
    CallbackLock lock;
    mixer.hook = mix;
    mixer.hookArgument = argument;
}

// Plays the chunk once from its start; loops and ticks are not used by the sound layer.
int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int, int) {
    if (chunk == nullptr || mixer.openCount == 0)
        return -1;
    CallbackLock lock;
    const int count = static_cast<int>(mixer.channels.size());
    if (channel < 0) {
        for (channel = 0; channel < count && mixer.channels[channel].chunk != nullptr; ++channel) {
        }
    }
    if (channel >= count)
        return -1;
    mixer.channels[channel].chunk = chunk;
    mixer.channels[channel].position = 0;
    return channel;
}

Mix_Chunk* Mix_GetChunk(int channel) {
    CallbackLock lock;
    if (channel < 0 || channel >= static_cast<int>(mixer.channels.size()))
        return nullptr;
    return mixer.channels[channel].chunk;
}

int Mix_Playing(int channel) {
    CallbackLock lock;
    int playing = 0;
    for (int at = 0; at < static_cast<int>(mixer.channels.size()); ++at) {
        if ((channel < 0 || at == channel) && mixer.channels[at].chunk != nullptr)
            ++playing;
    }
    return playing;
}

int Mix_HaltChannel(int channel) {
    CallbackLock lock;
    for (int at = 0; at < static_cast<int>(mixer.channels.size()); ++at) {
        if (channel < 0 || at == channel)
            mixer.channels[at] = Channel();
    }
    return 0;
}
