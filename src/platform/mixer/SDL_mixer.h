/* The part of SDL_mixer 1.2's interface that the sound layer and the sound fuzz target
   call, for the builds that have no SDL_mixer of Debian's: Windows, the browser and the
   fuzz targets (see mixer.cpp beside this file). */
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
/* Called after every mix, with the mixed buffer (the fuzz targets count mixes with it). */
void Mix_SetPostMix(void (*mix_func)(void* udata, Uint8* stream, int len), void* arg);
int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks);
#define Mix_PlayChannel(channel, chunk, loops) Mix_PlayChannelTimed(channel, chunk, loops, -1)
Mix_Chunk* Mix_GetChunk(int channel);
int Mix_HaltChannel(int channel);
#define Mix_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
#endif
