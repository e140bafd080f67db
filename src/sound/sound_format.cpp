/*
 * Translates the mixer's current format into libmpg123's terms through one table; a format without
 * a row there is refused.
 */
#include "sound/sound_format.h"

#include <SDL_mixer.h>
#include <mpg123.h>

namespace {

// mpg123 writes native-endian samples only; these are the SDL formats it can match.
struct EncodingMatch {
    Uint16 sdlFormat;
    int encoding;
    int sampleBytes;
    Uint8 silence;
};
// Unsigned samples swing around 128, so their silence is 0x80.
const EncodingMatch Encodings[] = {
    {AUDIO_S16SYS, MPG123_ENC_SIGNED_16, 2, 0},
    {AUDIO_S8, MPG123_ENC_SIGNED_8, 1, 0},
    {AUDIO_U8, MPG123_ENC_UNSIGNED_8, 1, 0x80},
};

const EncodingMatch* encodingFor(Uint16 sdlFormat) {
    for (const EncodingMatch& match : Encodings) {
        if (match.sdlFormat == sdlFormat)
            return &match;
    }
    return nullptr;
}

} // namespace

bool openMixerFormat(OutputFormat& out) {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0)
        return false;
    const EncodingMatch* match = encodingFor(format);
    if (match == nullptr || rate <= 0 || channels < 1 || channels > StereoChannels)
        return false;
    // Written after every check has passed, so a refusal leaves out untouched.
    out.rate = rate;
    out.channels = channels;
    out.encoding = match->encoding;
    // For 16-bit stereo, 2 channels * 2 bytes = 4.
    out.frameBytes = channels * match->sampleBytes;
    out.silence = match->silence;
    return true;
}

bool sameFormat(const OutputFormat& a, const OutputFormat& b) {
    // frameBytes and silence follow from channels and encoding, so they need no comparing.
    return a.rate == b.rate && a.channels == b.channels && a.encoding == b.encoding;
}
