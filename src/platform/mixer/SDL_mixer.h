/* The part of SDL_mixer 1.2's interface that the sound layer and its tests call, mixed
   by the game itself on every platform (see mixer.cpp beside this file). */
#ifndef ZORVAN_MIXER_SDL_MIXER_H
#define ZORVAN_MIXER_SDL_MIXER_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MIX_MAX_VOLUME 128

/* A sound in the device's format: alen bytes at abuf, played at volume. */
typedef struct Mix_Chunk {
    int allocated;
    Uint8* abuf;
    Uint32 alen;
    Uint8 volume;
} Mix_Chunk;

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
void Mix_CloseAudio(void);
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels);
int Mix_AllocateChannels(int numchans);
void Mix_HookMusic(void (*mix_func)(void* udata, Uint8* stream, int len), void* arg);
int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks);
#define Mix_PlayChannel(channel, chunk, loops) Mix_PlayChannelTimed(channel, chunk, loops, -1)
Mix_Chunk* Mix_GetChunk(int channel);
/* How many of the channels play a chunk (channel -1: all of them). */
int Mix_Playing(int channel);
int Mix_HaltChannel(int channel);
#define Mix_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
#endif
