/*
 * Decodes a whole MP3 into memory with libmpg123 and measures the result. decodeMp3 limits the
 * output to signed 16-bit before opening the file, takes over its rate and channel count, and lets
 * readAll append the samples chunk by chunk. The measurements then work on those interleaved
 * samples alone, without the decoder. A step that fails leaves ok false.
 */
#include "decoded_sound.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const double FullScale = 32768.0;
const double LoudnessWindowSeconds = 0.1;

// Accepts 16-bit output at every rate the library knows, so that the file's own rate
// comes through unconverted.
void allowSigned16(mpg123_handle* handle) {
    // Clears the default formats first; otherwise the calls below would only add to them.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

bool readAll(mpg123_handle* handle, DecodedSound& sound) {
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        const int status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        const short* chunk = reinterpret_cast<const short*>(buffer.data());
        // Appended before the status is checked, because a call that reports the end or a new
        // format may still have delivered bytes.
        sound.samples.insert(sound.samples.end(), chunk, chunk + done / sizeof(short));
        if (status == MPG123_DONE)
            return true;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            sound.error = mpg123_strerror(handle);
            return false;
        }
    }
}

} // namespace

int DecodedSound::peak() const {
    int most = 0;
    // Widened to int, since the magnitude of -32768 is 32768, too large for a 16-bit short.
    for (short s : samples)
        most = std::max(most, std::abs(static_cast<int>(s)));
    return most;
}

double DecodedSound::loudnessDb() const {
    const size_t n = frames();
    if (n == 0)
        return -200.0;
    std::vector<double> power(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double v = samples[i * channels + c] / FullScale;
            // Averages over the channels, so the same signal in one or two channels measures
            // equally loud.
            power[i] += v * v / channels;
        }
    }
    const size_t window = std::min(n, static_cast<size_t>(LoudnessWindowSeconds * rate));
    double sum = 0.0;
    for (size_t i = 0; i < window; ++i)
        sum += power[i];
    double loudest = sum;
    for (size_t i = window; i < n; ++i) {
        // Slides the window by one frame, adding the newest and dropping the oldest; at 44100 Hz
        // it spans 4410 frames.
        sum += power[i] - power[i - window];
        loudest = std::max(loudest, sum);
    }
    // The floor keeps log10 away from zero: digital silence gives -200 dB, as does an empty sound.
    return 10.0 * std::log10(std::max(loudest / window, 1e-20));
}

DecodedSound decodeMp3(const std::string& path) {
    DecodedSound sound;
    if (mpg123_init() != MPG123_OK) {
        sound.error = "mpg123_init failed";
        return sound;
    }
    int status = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &status);
    if (handle == nullptr) {
        sound.error = mpg123_plain_strerror(status);
        return sound;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    allowSigned16(handle);
    int encoding = 0;
    if (mpg123_open(handle, path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle, &sound.rate, &sound.channels, &encoding) != MPG123_OK) {
        sound.error = mpg123_strerror(handle);
    } else {
        sound.ok = readAll(handle, sound) && !sound.samples.empty();
        if (sound.ok && sound.samples.empty())
            sound.error = "no samples";
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return sound;
}
