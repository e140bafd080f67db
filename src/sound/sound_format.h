// The format every sound is decoded to: the one the device opened with at start-up. It
// stays fixed for the run, so that loading a sound depends on its file alone, whatever
// happens to the device later; a device opened again must take the same format.
#pragma once
#include <SDL.h>

// The device is asked for stereo; a mono one would do too.
const int StereoChannels = 2;

struct OutputFormat {
    long rate = 0;
    int channels = 0;
    int encoding = 0; // libmpg123's
    int frameBytes = 0;
    Uint8 silence = 0; // the byte value of silence
};

// The format of the open mixer, when libmpg123 can decode to it.
bool openMixerFormat(OutputFormat& out);

bool sameFormat(const OutputFormat& a, const OutputFormat& b);
