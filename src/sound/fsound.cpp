// The sound layer over SDL_mixer and libmpg123. Samples are decoded whole into the
// format fixed when the device opened at start-up and played as SDL_mixer chunks; the one
// playing stream is decoded on SDL's audio thread through SDL_mixer's music hook.
// Everything the audio thread reads (chunks on channels, the playing stream and its
// decoder) is changed under SDL_LockAudio, with the device held (sound_device.h): while
// the device is away, or held by its watcher, plays are silent and changes wait for it.
#include "sound/fsound.h"

#include "platform/sound_support.h"
#include "sound/sound_decoder.h"
#include "sound/sound_device.h"
#include "sound/sound_format.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Room past mpg123's length estimate, so that a read always has space to report the end.
const std::size_t DecodeSlackBytes = 16384;
// What a stream decodes at open to prove it is audio: any real file gives some of it.
const std::size_t ProbeBytes = 4608;

// A play handed to the watcher is dropped past this: a hit heard late is worse than none.
const Uint32 LatePlayMs = 250;

// Locks out the audio thread of an open device, which only a holder of the device may do.
struct AudioLock {
    bool locked;
    explicit AudioLock(bool open) : locked(open) {
        if (locked)
            SDL_LockAudio();
    }
    ~AudioLock() {
        if (locked)
            SDL_UnlockAudio();
    }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// Decoded sound. The decoder writes every byte that is kept, so none is zeroed first: a
// buffer sized from an estimate is touched only as far as the sound goes.
struct Pcm {
    std::unique_ptr<Uint8[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;

    // Room for larger bytes, keeping the first size.
    void grow(std::size_t larger) {
        std::unique_ptr<Uint8[]> moved(new Uint8[larger]);
        if (size > 0)
            std::memcpy(moved.get(), bytes.get(), size);
        bytes = std::move(moved);
        capacity = larger;
    }
};

// Decodes to the end into pcm, sized from mpg123's length estimate when it has one.
bool decodeAll(mpg123_handle* decoder, const OutputFormat& out, Pcm& pcm) {
    off_t estimate = mpg123_length(decoder);
    pcm.grow((estimate > 0 ? static_cast<std::size_t>(estimate) * out.frameBytes : 0) +
             DecodeSlackBytes);
    for (;;) {
        if (pcm.size == pcm.capacity)
            pcm.grow(pcm.capacity * 2);
        std::size_t done = 0;
        int status =
            mpg123_read(decoder, pcm.bytes.get() + pcm.size, pcm.capacity - pcm.size, &done);
        pcm.size += done;
        if (status == MPG123_DONE || (status == MPG123_OK && done == 0))
            break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            return false;
    }
    pcm.size -= pcm.size % out.frameBytes;
    return pcm.size > 0;
}

} // namespace

struct FSOUND_SAMPLE {
    Mix_Chunk chunk{};
    Pcm pcm;
};

struct FSOUND_STREAM {
    mpg123_handle* decoder = nullptr;
    // False while the file is still coming (in a browser, the music follows the rest of
    // the game's media): its head was found to be a sound, and the whole is opened on the
    // decoder once it is in.
    bool whole = true;
    std::string comingPath;
    Uint32 playedAt = 0; // SDL_GetTicks() when last started
    int loopCount = 0;
    // The rest is the audio thread's while the stream plays on an open device.
    int loopsLeft = 0;
    bool soundedThisPass = false;
};

namespace {

FSOUND_STREAM* playingStream = nullptr;    // guarded by the audio lock
std::vector<FSOUND_STREAM*> comingStreams; // opened on a file still coming; with the device held
Uint8 deviceSilence = 0;                   // the byte value of silence in the fixed format
// When the playing stream was started while the device was away, and so first unheard.
bool startedUnheard = false;
Uint32 startedUnheardAt = 0;

void stopPlaying(const FSOUND_STREAM& stream) {
    if (playingStream == &stream)
        playingStream = nullptr;
}

// At the end of the file, go back to its start and keep filling the same buffer, so that
// the loop point has no gap. A pass that gave no sound ends the loop instead of spinning.
bool rewindForLoop(FSOUND_STREAM& stream) {
    if (stream.loopsLeft == 0 || !stream.soundedThisPass)
        return false;
    if (stream.loopsLeft > 0)
        --stream.loopsLeft;
    stream.soundedThisPass = false;
    return mpg123_seek(stream.decoder, 0, SEEK_SET) >= 0;
}

// Returns the number of bytes written; the stream stops at its end or on a decoding error.
int decodeInto(FSOUND_STREAM& stream, Uint8* out, int length) {
    int filled = 0;
    while (filled < length) {
        std::size_t done = 0;
        int status = mpg123_read(stream.decoder, out + filled, length - filled, &done);
        filled += static_cast<int>(done);
        if (done > 0)
            stream.soundedThisPass = true;
        if ((status == MPG123_OK && done > 0) || status == MPG123_NEW_FORMAT)
            continue;
        bool atEnd = status == MPG123_DONE || status == MPG123_OK;
        if (atEnd && rewindForLoop(stream))
            continue;
        stopPlaying(stream);
        break;
    }
    return filled;
}

// SDL_mixer's music hook, on the audio thread with the audio lock held. It writes the
// whole buffer: the channels are mixed over it afterwards. A stream whose file is still
// coming plays silence until it is in.
void mixStream(void*, Uint8* out, int length) {
    int filled = playingStream != nullptr && playingStream->whole
                     ? decodeInto(*playingStream, out, length)
                     : 0;
    std::memset(out + filled, deviceSilence, static_cast<std::size_t>(length - filled));
}

// The music goes on while the device is away, unheard: once it is back, the stream is
// moved on by the time it was away, through as many loops as it has left, so that it is
// heard where it would have been.
void skipAhead(FSOUND_STREAM& stream, Uint32 awayMs) {
    if (!stream.whole)
        return; // still coming: it will start where the time since its start says
    const off_t length = mpg123_length(stream.decoder);
    const off_t at = mpg123_tell(stream.decoder);
    if (length <= 0 || at < 0)
        return;
    off_t target = at + static_cast<off_t>(awayMs) * soundFormat().rate / 1000;
    if (target >= length && stream.loopsLeft < 0)
        target %= length;
    while (target >= length) {
        if (stream.loopsLeft == 0) {
            stopPlaying(stream);
            return;
        }
        --stream.loopsLeft;
        target -= length;
    }
    mpg123_seek(stream.decoder, target, SEEK_SET);
}

// With the device held and open again.
void restoreMusic(Uint32 awayMs) {
    {
        AudioLock lock(true);
        const Uint32 unheardMs = startedUnheard ? SDL_GetTicks() - startedUnheardAt : awayMs;
        startedUnheard = false;
        if (playingStream != nullptr)
            skipAhead(*playingStream, unheardMs);
    }
    Mix_HookMusic(mixStream, nullptr);
}

// The stream plays on a channel of its own, after the sample channels.
int streamChannel() {
    return Mix_AllocateChannels(-1);
}

void haltChannelsPlaying(const Mix_Chunk* chunk) {
    int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        if (Mix_GetChunk(channel) == chunk)
            Mix_HaltChannel(channel);
    }
}

// Starts the stream from its beginning, on the device if it is open; else it counts as
// playing from now, unheard, until the device comes back.
bool startStream(FSOUND_STREAM& stream, bool open) {
    AudioLock lock(open);
    if (stream.whole && mpg123_seek(stream.decoder, 0, SEEK_SET) < 0)
        return false;
    stream.playedAt = SDL_GetTicks();
    stream.loopsLeft = stream.loopCount;
    stream.soundedThisPass = false;
    playingStream = &stream; // one music at a time: this replaces any other
    startedUnheard = !open;
    startedUnheardAt = SDL_GetTicks();
    return true;
}

// The whole of a stream's file is in: it is opened, and a stream that plays is moved on
// to where it would be by now, as after the device's absence. The whole file was a sound
// as far as its head goes; one that is not past it stays silent, as a stream whose file
// fails as it plays does.
void openWholeFile(FSOUND_STREAM& stream, bool open) {
    const bool opened = openAsAudio(stream.decoder, stream.comingPath.c_str());
    stream.comingPath.clear();
    AudioLock lock(open);
    stream.whole = opened;
    if (playingStream != &stream)
        return;
    if (!opened) {
        stopPlaying(stream);
        return;
    }
    const Uint32 now = SDL_GetTicks();
    skipAhead(stream, now - stream.playedAt);
    if (!open) { // the device is away too: it puts the music on from now once it is back
        startedUnheard = true;
        startedUnheardAt = now;
    }
}

void openArrivedStreams() {
    changeWithDevice([](bool open) {
        std::vector<FSOUND_STREAM*> arrived;
        for (FSOUND_STREAM* stream : comingStreams) {
            if (!soundFileStillComing(stream->comingPath.c_str()))
                arrived.push_back(stream);
        }
        for (FSOUND_STREAM* stream : arrived) {
            comingStreams.erase(std::find(comingStreams.begin(), comingStreams.end(), stream));
            openWholeFile(*stream, open);
        }
    });
}

} // namespace

bool FSOUND_Init(int mixrate, int maxchannels, unsigned int) {
    static const bool decoderLibraryReady = mpg123_init() == MPG123_OK;
    if (!decoderLibraryReady || mixrate <= 0 || maxchannels <= 0)
        return false;
    if (!soundDeviceStarted()) {
        if (!startSoundDevice(mixrate))
            return false;
        deviceSilence = soundFormat().silence;
        playingStream = nullptr; // it played on the device SDL_Quit closed
        setDeviceReopenedHandler(restoreMusic);
        whenSoundFileArrives(openArrivedStreams);
    }
    setMixingChannels(maxchannels);
    changeWithDevice([](bool open) {
        if (open)
            Mix_HookMusic(mixStream, nullptr);
    });
    return true;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* path, unsigned int, int, int) {
    if (path == nullptr || !soundDeviceStarted())
        return nullptr;
    const OutputFormat& out = soundFormat();
    mpg123_handle* decoder = takeDecoder(out);
    if (decoder == nullptr)
        return nullptr;
    if (!openAsAudio(decoder, path)) {
        keepDecoder(decoder);
        return nullptr;
    }
    FSOUND_SAMPLE* sample = new FSOUND_SAMPLE;
    bool decoded = decodeAll(decoder, out, sample->pcm);
    keepDecoder(decoder);
    if (!decoded) {
        delete sample;
        return nullptr;
    }
    sample->chunk.allocated = 0; // the buffer is ours, not SDL_mixer's
    sample->chunk.abuf = sample->pcm.bytes.get();
    sample->chunk.alen = static_cast<Uint32>(sample->pcm.size);
    sample->chunk.volume = MIX_MAX_VOLUME;
    return sample;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    if (sample == nullptr)
        return -1;
    const int wanted = channel == FSOUND_FREE ? -1 : channel;
    {
        DeviceHold device;
        if (device.held)
            return device.open ? Mix_PlayChannel(wanted, &sample->chunk, 0) : -1;
    }
    // The watcher has the device for a moment (it may have just opened it again): the
    // sound plays as soon as it lets go, unless that is too late to belong to its moment.
    const Uint32 asked = SDL_GetTicks();
    changeWithDevice([sample, wanted, asked](bool open) {
        if (open && SDL_GetTicks() - asked <= LatePlayMs)
            Mix_PlayChannel(wanted, &sample->chunk, 0);
    });
    return -1;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    if (sample == nullptr)
        return;
    // Only the game thread starts chunks, so none can start on a channel after the scan.
    changeWithDevice([sample](bool open) {
        if (open)
            haltChannelsPlaying(&sample->chunk);
        delete sample;
    });
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int, int, int) {
    if (path == nullptr || !soundDeviceStarted())
        return nullptr;
    mpg123_handle* decoder = takeDecoder(soundFormat());
    if (decoder == nullptr)
        return nullptr;
    // The first frame must decode to sound; the rest is decoded as it plays.
    Uint8 probe[ProbeBytes];
    std::size_t done = 0;
    bool audio = openAsAudio(decoder, path);
    if (audio) {
        int status = mpg123_read(decoder, probe, sizeof probe, &done);
        audio = (status == MPG123_OK || status == MPG123_DONE) && done > 0;
    }
    if (!audio) {
        keepDecoder(decoder);
        return nullptr;
    }
    FSOUND_STREAM* stream = new FSOUND_STREAM;
    stream->decoder = decoder;
    if (soundFileStillComing(path)) { // its head is a sound: the rest is opened once it is in
        mpg123_close(decoder);
        stream->whole = false;
        stream->comingPath = path;
        changeWithDevice([stream](bool) { comingStreams.push_back(stream); });
    }
    return stream;
}

bool FSOUND_Stream_SetLoopCount(FSOUND_STREAM* stream, int count) {
    if (stream == nullptr)
        return false;
    changeWithDevice([stream, count](bool open) {
        AudioLock lock(open);
        stream->loopCount = count < 0 ? -1 : count;
        stream->loopsLeft = stream->loopCount;
    });
    return true;
}

int FSOUND_Stream_Play(int, FSOUND_STREAM* stream) {
    if (stream == nullptr || !soundDeviceStarted())
        return -1;
    DeviceHold device;
    if (device.held) {
        if (!startStream(*stream, device.open))
            return -1;
        return device.open ? streamChannel() : -1;
    }
    changeWithDevice([stream](bool open) { startStream(*stream, open); });
    return -1;
}

bool FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    if (stream == nullptr)
        return false;
    changeWithDevice([stream](bool open) {
        AudioLock lock(open);
        stopPlaying(*stream);
    });
    return true;
}

bool FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    if (stream == nullptr)
        return false;
    changeWithDevice([stream](bool open) {
        {
            AudioLock lock(open);
            stopPlaying(*stream);
        }
        comingStreams.erase(std::remove(comingStreams.begin(), comingStreams.end(), stream),
                            comingStreams.end());
        keepDecoder(stream->decoder);
        delete stream;
    });
    return true;
}
