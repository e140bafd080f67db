// The small sound layer the game plays through: samples for short sounds,
// one decoded-as-it-plays stream for the music. Built on SDL_mixer and libmpg123.
// Sounds are MPEG audio files (MP3); they are decoded to the format the device opened
// with at start-up, resampled and made stereo as needed. A device that goes away later
// (its sound server stopped) is opened again when it comes back; meanwhile the game plays
// on in silence, and loading depends on the file alone.
#pragma once

#define FSOUND_FREE (-1) // "any free channel"

struct FSOUND_SAMPLE; // a whole sound decoded in memory; opaque
struct FSOUND_STREAM; // a sound decoded while it plays; opaque

// Starts SDL's audio subsystem itself and opens the device: mixrate Hz, stereo, 16-bit,
// the given number of mixing channels. False when no device can be opened. Called again
// while the device is open, it only sets the number of channels; after SDL_Quit it opens
// the device anew. flags is unused and must be 0.
bool FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);

// Decodes the whole file at path. Null for a missing file, anything that is not
// decodable audio, or before start-up. index must be FSOUND_FREE; mode, offset
// and length must be 0.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* path, unsigned int mode, int offset,
                                  int length);
// Plays the sample once on a free channel, over whatever already plays. Returns the
// channel, or -1 when it could not play now (no channel free, no device at the moment, or
// the device busy being reopened: it then plays a moment later).
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
// Stops the sample wherever it plays, then frees it.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);

// Opens the file at path for decoding as it plays. Null for a missing or undecodable file,
// or before start-up. A file still coming (in a browser, the music follows the rest of
// the game's media) is judged by its first bytes; the stream plays unheard until the whole
// is in, then from where it would be by then.
FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int mode, int offset, int length);
// -1: repeat for ever, without a gap. 0: play once (the default). n > 0: n more times.
bool FSOUND_Stream_SetLoopCount(FSOUND_STREAM* stream, int count);
// Starts the stream from its beginning. One stream plays at a time: this one replaces
// any other. Returns the stream's channel (numbered after the mixing channels), or -1
// when the device is away at the moment: the stream then plays unheard until it is back.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
bool FSOUND_Stream_Stop(FSOUND_STREAM* stream);
// Stops the stream if it plays, then releases it.
bool FSOUND_Stream_Close(FSOUND_STREAM* stream);

// Every call accepts a null handle and then does nothing (false, -1 or null).
// After SDL_Quit has closed the device, freeing and closing only release memory, and
// playing returns -1.
