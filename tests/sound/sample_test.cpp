// Samples: decoded whole, played on free channels over each other, stopped when freed.
#include "audio_sessions.h"
#include "capture_checks.h"
#include "sound_files.h"

#include "sound/fsound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

// Captures and references hold interleaved left and right values, so a position in them is a frame
// number times two: 13230 frames are 26460 values.
const std::size_t StereoFrame = 2;
// More than the disk driver's file buffering, so that the tail is written too.
const std::size_t CaptureTailFrames = 8192;

FSOUND_SAMPLE* load(const std::string& path) {
    return FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0);
}

} // namespace

TEST(SoundSample, PlaysTheWholeDecodedSoundOnce) {
    ScratchDir scratch;
    struct Case {
        const char* what;
        std::string path;
        std::size_t frames;
    } cases[] = {
        {"44.1 kHz stereo", fixturePath("tone.mp3"), 13230},
        {"22.05 kHz mono, resampled to stereo", fixturePath("mono22k.mp3"), 22050},
        {"behind an ID3v2 tag",
         scratch.write("tagged.mp3", id3v2Tag("Hit") + readFile(fixturePath("tone.mp3"))), 13230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Samples sound = decodeReference(c.path);
        // The fixed counts check the reference itself before anything is compared with it. They
        // are frames at the 44.1 kHz output rate: 13230 is 0.3 s, and 22050 is 0.5 s, twice the
        // frames that a 22.05 kHz file stores for that time.
        ASSERT_EQ(sound.size(), c.frames * StereoFrame);

        DiskCapture device(scratch.path("capture.raw"));
        ASSERT_TRUE(device.ready);
        FSOUND_SAMPLE* sample = load(c.path);
        ASSERT_NE(sample, nullptr);
        EXPECT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
        // The sample may be freed only after its last frame is in the capture, because freeing
        // stops the channel that plays it.
        ASSERT_TRUE(device.waitFrames(c.frames + CaptureTailFrames));
        FSOUND_Sample_Free(sample);
        Samples capture = device.finish();

        // The sound has to match from this position on, with silence on both sides. A second pass,
        // a cut end or leftover noise would each break one of the three checks.
        std::size_t start = copyStart(capture, sound);
        EXPECT_TRUE(silentBetween(capture, 0, start));
        EXPECT_TRUE(playsAt(capture, start, sound));
        EXPECT_TRUE(silentBetween(capture, start + sound.size(), capture.size()));
    }
}

TEST(SoundSample, OverlappingPlaysAddUp) {
    ScratchDir scratch;
    Samples sound = decodeReference(fixturePath("tone.mp3"));
    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    FSOUND_SAMPLE* sample = load(fixturePath("tone.mp3"));
    ASSERT_NE(sample, nullptr);

    // SDL's audio lock can be taken again by the thread that holds it, so the play calls may lock
    // inside it.
    SDL_LockAudio(); // both start on the same mixer buffer
    int first = FSOUND_PlaySound(FSOUND_FREE, sample);
    int second = FSOUND_PlaySound(FSOUND_FREE, sample);
    SDL_UnlockAudio();
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(first, second);
    ASSERT_TRUE(device.waitFrames(sound.size() / StereoFrame + CaptureTailFrames));
    FSOUND_Sample_Free(sample);
    Samples capture = device.finish();

    // Two copies in step add up to exactly twice each value; one buffer apart, they would give a
    // mix that matches nowhere. This needs a tone quiet enough to double within 16 bits, since the
    // mixer clips there: 16384 twice no longer fits.
    Samples twice = scaled(sound, 2);
    EXPECT_TRUE(playsAt(capture, copyStart(capture, twice), twice));
}

TEST(SoundSample, SixteenChannelsPlayAtOnce) {
    DummyAudio audio;
    ASSERT_TRUE(audio.ready);
    FSOUND_SAMPLE* sample = load(fixturePath("tone.mp3"));
    ASSERT_NE(sample, nullptr);
    SDL_PauseAudio(1); // nothing ends while the test counts

    // Indexed by channel, so the test accepts the channels in any order. The range asserts above
    // the lookup keep a bad channel number from indexing outside the vector.
    std::vector<bool> used(MixChannels, false);
    for (int i = 0; i < MixChannels; ++i) {
        int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
        ASSERT_GE(channel, 0);
        ASSERT_LT(channel, MixChannels);
        EXPECT_FALSE(used[channel]) << "channel " << channel << " given twice";
        used[channel] = true;
    }
    EXPECT_EQ(Mix_Playing(-1), MixChannels);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, sample), -1) << "no channel is free";
    // A single free has to stop all sixteen plays of this sample, even while the device is paused.
    FSOUND_Sample_Free(sample);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SoundSample, FreeStopsItsOwnChannelsOnly) {
    DummyAudio audio;
    ASSERT_TRUE(audio.ready);
    const std::string path = fixturePath("mono22k.mp3"); // half a second: outlasts the test
    FSOUND_SAMPLE* kept = load(path);
    ASSERT_NE(kept, nullptr);
    // This play is the witness: it must go on sounding through every free below. Its half second
    // also bounds the test, since more rounds or longer delays could outlast it and the count of 1
    // would fail.
    int keptChannel = FSOUND_PlaySound(FSOUND_FREE, kept);
    ASSERT_GE(keptChannel, 0);

    // As the game does at every ball launch: load, play, and free while it sounds.
    for (int round = 0; round < 20; ++round) {
        FSOUND_SAMPLE* freed = load(path);
        ASSERT_NE(freed, nullptr);
        int first = FSOUND_PlaySound(FSOUND_FREE, freed);
        int second = FSOUND_PlaySound(FSOUND_FREE, freed);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        SDL_Delay(1); // let the mixer read from it
        FSOUND_Sample_Free(freed);
        // Both channels must be idle as soon as the free returns, with no further wait. The count
        // of 1 is then the kept sound alone, and each round starts with the same number of free
        // channels.
        EXPECT_FALSE(Mix_Playing(first));
        EXPECT_FALSE(Mix_Playing(second));
        EXPECT_EQ(Mix_Playing(-1), 1);
    }
    EXPECT_TRUE(Mix_Playing(keptChannel));
    FSOUND_Sample_Free(kept);
    EXPECT_EQ(Mix_Playing(-1), 0);
}
