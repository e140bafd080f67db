#include "sound/sound_decoder.h"

#include "platform/regular_file.h"
#include "sound/mp3_info_frame.h"
#include "sound/sound_file.h"

#include <atomic>

namespace {

// One for the samples, one for the music: all that are ever in use at once.
const int KeptDecoders = 2;
std::atomic<mpg123_handle*> keptDecoders[KeptDecoders];

// Only the mixer's format is allowed, so mpg123 resamples and turns mono into stereo
// itself. Gapless decoding drops the encoder's delay and padding: loops meet exactly.
bool configureDecoder(mpg123_handle* decoder, const OutputFormat& out) {
    int layout = out.channels == StereoChannels ? MPG123_STEREO : MPG123_MONO;
    return mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0) == MPG123_OK &&
           mpg123_format_none(decoder) == MPG123_OK &&
           mpg123_format(decoder, out.rate, layout, out.encoding) == MPG123_OK;
}

mpg123_handle* keptDecoder() {
    for (std::atomic<mpg123_handle*>& slot : keptDecoders) {
        mpg123_handle* decoder = slot.exchange(nullptr);
        if (decoder != nullptr)
            return decoder;
    }
    int error = MPG123_OK;
    return mpg123_new(nullptr, &error);
}

} // namespace

// The format is set again every time: it changes when the device is started anew.
mpg123_handle* takeDecoder(const OutputFormat& out) {
    mpg123_handle* decoder = keptDecoder();
    if (decoder != nullptr && !configureDecoder(decoder, out)) {
        mpg123_delete(decoder);
        return nullptr;
    }
    return decoder;
}

void keepDecoder(mpg123_handle* decoder) {
    if (decoder == nullptr)
        return;
    mpg123_close(decoder);
    for (std::atomic<mpg123_handle*>& slot : keptDecoders) {
        mpg123_handle* empty = nullptr;
        if (slot.compare_exchange_strong(empty, decoder))
            return;
    }
    mpg123_delete(decoder);
}

bool openAsAudio(mpg123_handle* decoder, const char* path) {
    const int file = openRegularFile(path);
    if (file < 0)
        return false;
    const bool trustInfoFrame = mp3FileInfoFramePlausible(file);
    mpg123_param(decoder, trustInfoFrame ? MPG123_REMOVE_FLAGS : MPG123_ADD_FLAGS,
                 MPG123_IGNORE_INFOFRAME, 0);
    if (!openDecoderOn(decoder, file))
        return false;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_frameinfo frame{};
    if (mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK &&
        mpg123_info(decoder, &frame) == MPG123_OK && frame.layer >= 1 && frame.layer <= 3)
        return true;
    mpg123_close(decoder);
    return false;
}
