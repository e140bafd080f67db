// The small sound layer the game plays through: samples for short sounds,
// one decoded-as-it-plays stream for the music. Built on SDL_mixer and libmpg123.
#pragma once

#define FSOUND_FREE (-1) // "any free channel"

struct FSOUND_SAMPLE; // a whole sound decoded in memory; opaque
struct FSOUND_STREAM; // a sound decoded while it plays; opaque

// Opens the audio device (44100 Hz, the given number of mixing channels). False when
// no device can be opened. flags is unused and must be 0.
bool FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);

// Decodes the whole file at path. Null for a missing file or anything that is not
// decodable audio. index must be FSOUND_FREE; mode, offset and length must be 0.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* path, unsigned int mode, int offset,
                                  int length);
// Plays the sample once on a free channel, over whatever already plays. Returns the
// channel, or -1 when it could not play.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
// Stops the sample wherever it plays, then frees it.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);

// Opens the file at path for decoding as it plays. Null for a missing or undecodable file.
FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int mode, int offset, int length);
// -1: repeat for ever, without a gap. 0: play once (the default).
bool FSOUND_Stream_SetLoopCount(FSOUND_STREAM* stream, int count);
// Starts the stream from its beginning. Returns the channel, or -1.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
bool FSOUND_Stream_Stop(FSOUND_STREAM* stream);
bool FSOUND_Stream_Close(FSOUND_STREAM* stream);

// Every call accepts a null handle and then does nothing.
