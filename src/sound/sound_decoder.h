// libmpg123's decoders, set to decode to the device's format. A sound is loaded at every
// ball launch and the music at every game: decoders are kept from one sound to the next,
// so that their memory (a few hundred KB of handle and buffers) is made once.
#pragma once
#include "sound/sound_format.h"

#include <mpg123.h>

// A decoder set to decode to out: a kept one, or a new one; null when none can be made.
mpg123_handle* takeDecoder(const OutputFormat& out);
// Closes the decoder's file and keeps the decoder for the next sound (or deletes it when
// enough are kept). Any thread may give one back.
void keepDecoder(mpg123_handle* decoder);

// Opens the regular file at path on decoder; true once a real MPEG frame gave it a format
// (the decoder accepts any file). On failure the decoder has no file open.
bool openAsAudio(mpg123_handle* decoder, const char* path);
