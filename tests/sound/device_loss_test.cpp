// The device going away under the layer and coming back: what the game loads and plays
// meanwhile, and what is heard once it is back. The test plays the watcher, one pass at a
// time, and the runtime, which says when the device is lost (device_double.h).
#include "audio_sessions.h"
#include "capture_checks.h"
#include "device_double.h"
#include "sound_files.h"

#include "sound/fsound.h"
#include "sound/sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

const std::size_t StereoFrame = 2;
const std::size_t CaptureTailFrames = 8192;
const Uint32 AwayMs = 700;
// How far the music may be from where it would have been: the watcher's pass itself and
// the disk driver's first buffers.
const Uint32 MusicSlackMs = 60;
const std::size_t MatchSamples = 4096;

bool deviceOpen() {
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

void loseDevice() {
    deviceDouble.lost = true;
    watchSoundDevice();
}

// A watcher's pass on a thread of its own, as on desktops, that keeps the device held
// until letGo().
struct BusyWatcher {
    std::atomic<bool> watching{false};
    std::atomic<bool> released{false};
    SDL_Thread* thread = nullptr;
    BusyWatcher() {
        deviceDouble.duringWatch = [this] {
            watching = true;
            while (!released)
                SDL_Delay(1);
        };
        thread = SDL_CreateThread(
            [](void*) {
                watchSoundDevice();
                return 0;
            },
            nullptr);
    }
    ~BusyWatcher() { letGo(); }
    BusyWatcher(const BusyWatcher&) = delete;
    BusyWatcher& operator=(const BusyWatcher&) = delete;
    // True once the pass holds the device.
    bool busy() {
        while (thread != nullptr && !watching)
            SDL_Delay(1);
        return watching;
    }
    void letGo() {
        released = true;
        if (thread != nullptr)
            SDL_WaitThread(thread, nullptr);
        thread = nullptr;
        deviceDouble.duringWatch = nullptr;
    }
};

} // namespace

TEST(SoundDeviceLoss, TheGamePlaysOnSilentlyAndItsSoundComesBack) {
    ScratchDir scratch;
    const std::string tone = fixturePath("tone.mp3");
    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    const int opened = deviceDouble.opened;
    watchSoundDevice();
    EXPECT_EQ(deviceDouble.opened, opened) << "a device that plays is left alone";

    loseDevice();
    ASSERT_FALSE(deviceOpen()) << "a lost device is closed";
    // Loading depends on the file alone: good files load, bad ones still fail.
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, tone.c_str(), 0, 0, 0);
    ASSERT_NE(sample, nullptr);
    const std::string picture = fixturePath("picture.png");
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, picture.c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open(picture.c_str(), 0, 0, 0), nullptr);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(tone.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    // Plays are silent, the rest is done.
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, sample), -1);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), -1);
    EXPECT_TRUE(FSOUND_Stream_Stop(stream));
    EXPECT_TRUE(FSOUND_Stream_Close(stream));
    FSOUND_Sample_Free(FSOUND_Sample_Load(FSOUND_FREE, tone.c_str(), 0, 0, 0));

    deviceDouble.mayReopen = false;
    watchSoundDevice();
    EXPECT_FALSE(deviceOpen());
    EXPECT_EQ(deviceDouble.opened, opened);

    deviceDouble.mayReopen = true;
    watchSoundDevice();
    ASSERT_TRUE(deviceOpen());
    EXPECT_EQ(deviceDouble.opened, opened + 1);
    EXPECT_EQ(Mix_AllocateChannels(-1), MixChannels);
    EXPECT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
    Samples sound = decodeReference(tone);
    ASSERT_TRUE(device.waitFrames(sound.size() / StereoFrame + CaptureTailFrames));
    FSOUND_Sample_Free(sample);
    Samples capture = device.finish();
    std::size_t start = copyStart(capture, sound);
    EXPECT_TRUE(playsAt(capture, start, sound)) << "the sample is heard whole once back";
}

TEST(SoundDeviceLoss, MusicGoesOnWhereItWouldHaveBeen) {
    ScratchDir scratch;
    Samples music = decodeReference(GAME_MUSIC);
    ASSERT_GT(music.size(), MixRate * StereoFrame * 3);
    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(GAME_MUSIC, 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    FSOUND_Stream_SetLoopCount(stream, -1);

    loseDevice();
    FSOUND_Stream_Play(FSOUND_FREE, stream); // a game starts while the device is away
    const Uint32 started = SDL_GetTicks();
    SDL_Delay(AwayMs);
    watchSoundDevice();
    const Uint32 unheardMs = SDL_GetTicks() - started;
    ASSERT_TRUE(deviceOpen());
    ASSERT_TRUE(device.waitFrames(CaptureTailFrames));
    FSOUND_Stream_Close(stream);
    Samples capture = device.finish();

    double atMs = 0;
    ASSERT_TRUE(musicHeardAt(music, capture, MatchSamples, MixRate, atMs))
        << "once the device is back";
    EXPECT_NEAR(atMs, unheardMs, MusicSlackMs) << "the music is not where it would have been";
}

TEST(SoundDeviceLoss, AnEndedSoundIsNotHeardLate) {
    ScratchDir scratch;
    const std::string tone = fixturePath("tone.mp3"); // 0.34 s, played once
    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(tone.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    loseDevice();
    FSOUND_Stream_Play(FSOUND_FREE, stream);
    SDL_Delay(AwayMs);
    watchSoundDevice();
    ASSERT_TRUE(deviceOpen());
    ASSERT_TRUE(device.waitFrames(CaptureTailFrames));
    FSOUND_Stream_Close(stream);
    EXPECT_TRUE(silentBetween(device.finish(), 0, CaptureTailFrames * StereoFrame));
}

TEST(SoundDeviceLoss, SdlQuitWhileAwayClosesTheLayer) {
    const std::string tone = fixturePath("tone.mp3");
    FSOUND_SAMPLE* sample = nullptr;
    {
        DummyAudio audio;
        ASSERT_TRUE(audio.ready);
        sample = FSOUND_Sample_Load(FSOUND_FREE, tone.c_str(), 0, 0, 0);
        loseDevice();
    } // SDL_Quit with the device away
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, tone.c_str(), 0, 0, 0), nullptr);
    watchSoundDevice();
    EXPECT_FALSE(deviceOpen()) << "nothing reopens after SDL_Quit";
    FSOUND_Sample_Free(sample);

    DummyAudio again;
    ASSERT_TRUE(again.ready);
    EXPECT_TRUE(deviceOpen());
}

// The watcher busy with the device while the game calls: the game does not wait, and what
// it asked is made once the watcher lets go.
TEST(SoundDeviceLoss, CallsWhileTheWatcherHoldsTheDeviceWaitForIt) {
    ScratchDir scratch;
    const std::string tone = fixturePath("tone.mp3");
    Samples sound = decodeReference(tone);
    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, tone.c_str(), 0, 0, 0);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(tone.c_str(), 0, 0, 0);
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(stream, nullptr);

    BusyWatcher watcher;
    ASSERT_TRUE(watcher.busy());
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, sample), -1) << "a play waited for the watcher";
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), -1);
    watcher.letGo();

    ASSERT_TRUE(device.waitFrames(sound.size() / StereoFrame + CaptureTailFrames));
    FSOUND_Stream_Close(stream);
    FSOUND_Sample_Free(sample);
    Samples capture = device.finish();
    // The sample and the stream, both started once the watcher let go: twice the sound.
    std::size_t start = copyStart(capture, sound);
    EXPECT_TRUE(playsAt(capture, start, scaled(sound, 2))) << "a play or the stream was lost";
}

TEST(SoundDeviceLoss, AFreeWhileTheWatcherHoldsTheDeviceWaitsForIt) {
    ScratchDir scratch;
    const std::string tone = fixturePath("tone.mp3");
    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, tone.c_str(), 0, 0, 0);
    ASSERT_NE(sample, nullptr);
    ASSERT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0);

    BusyWatcher watcher;
    ASSERT_TRUE(watcher.busy());
    FSOUND_Sample_Free(sample); // still playing: handed over, the watcher halts then frees it
    watcher.letGo();
    ASSERT_TRUE(device.waitFrames(CaptureTailFrames));
    Samples capture = device.finish();
    EXPECT_TRUE(silentBetween(capture, capture.size() - CaptureTailFrames, capture.size()));
}
