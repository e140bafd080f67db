// Opening the device, null handles, and what the game does at exit: SDL_Quit first, then
// its globals free their sounds.
#include "audio_sessions.h"
#include "sound_files.h"

#include "sound/fsound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(SoundInit, OpensSixteenStereoChannelsAt44100) {
    DummyAudio audio; // the game starts SDL with video only: the layer starts audio itself
    ASSERT_TRUE(audio.ready);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(rate, MixRate);
    EXPECT_EQ(format, AUDIO_S16SYS);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(Mix_AllocateChannels(-1), MixChannels);
}

TEST(SoundInit, FailsWithoutADevice) {
    // SDL's state is global: the unknown driver is tried in a child process, started
    // afresh so that no audio thread of an earlier test is forked with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            std::exit(FSOUND_Init(MixRate, MixChannels, 0) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(FSOUND_Init(0, MixChannels, 0));
    EXPECT_FALSE(FSOUND_Init(MixRate, 0, 0));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SoundInit, LoadingNeedsAnOpenDevice) {
    const std::string path = fixturePath("tone.mp3");
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open(path.c_str(), 0, 0, 0), nullptr);
}

TEST(SoundInit, EveryCallTakesANullHandle) {
    DummyAudio audio;
    ASSERT_TRUE(audio.ready);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    FSOUND_Sample_Free(nullptr);
    EXPECT_EQ(FSOUND_Stream_Open(nullptr, 0, 0, 0), nullptr);
    EXPECT_FALSE(FSOUND_Stream_SetLoopCount(nullptr, -1));
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, nullptr), -1);
    EXPECT_FALSE(FSOUND_Stream_Stop(nullptr));
    EXPECT_FALSE(FSOUND_Stream_Close(nullptr));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SoundInit, CallsAfterSdlQuitAreSafe) {
    const std::string path = fixturePath("tone.mp3");
    FSOUND_SAMPLE* sample = nullptr;
    FSOUND_STREAM* stream = nullptr;
    {
        DummyAudio audio;
        ASSERT_TRUE(audio.ready);
        sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0);
        stream = FSOUND_Stream_Open(path.c_str(), 0, 0, 0);
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(stream, nullptr);
        FSOUND_Stream_SetLoopCount(stream, -1);
        EXPECT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
        EXPECT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    } // SDL_Quit while both play

    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, sample), -1);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), -1);
    EXPECT_TRUE(FSOUND_Stream_Stop(stream));
    EXPECT_TRUE(FSOUND_Stream_Close(stream));
    FSOUND_Sample_Free(sample);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0), nullptr);

    // And the device opens again after it.
    DummyAudio again;
    ASSERT_TRUE(again.ready);
    FSOUND_SAMPLE* fresh = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0);
    ASSERT_NE(fresh, nullptr);
    int channel = FSOUND_PlaySound(FSOUND_FREE, fresh);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    EXPECT_EQ(Mix_Playing(-1), 1) << "nothing of the first device plays on";
    FSOUND_Sample_Free(fresh);
}
