// Music whose file is still coming when a game opens it, as a browser's page fetches the
// music after the rest of the game's media: only its first bytes are there at first. The
// game does not wait for it; once the whole file is in, it is heard where it would have
// been by then. The test plays the page: it writes the head, then the whole, and says
// which files are still coming (device_double.h).
#include "audio_sessions.h"
#include "capture_checks.h"
#include "device_double.h"
#include "sound_files.h"

#include "sound/fsound.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

const std::size_t StereoFrame = 2;
const std::size_t CaptureTailFrames = 8192;
const std::size_t HeadBytes = 16 * 1024; // what the page writes first
const Uint32 ComingMs = 700;
// How far the music may be from where it would have been: the disk driver's buffers.
const Uint32 MusicSlackMs = 60;
const std::size_t MatchSamples = 4096;

// A file written as the page writes it: its head first, marked as still coming.
struct ComingFile {
    std::string path;
    std::string bytes;
    ComingFile(const ScratchDir& scratch, const std::string& source) : bytes(readFile(source)) {
        path = scratch.write("coming.mp3", bytes.substr(0, HeadBytes));
        deviceDouble.comingFiles.insert(path);
    }
    ~ComingFile() { deviceDouble.comingFiles.erase(path); }
    ComingFile(const ComingFile&) = delete;
    ComingFile& operator=(const ComingFile&) = delete;
    void arrive(const ScratchDir& scratch) {
        scratch.write("coming.mp3", bytes);
        deviceDouble.comingFiles.erase(path);
        ASSERT_NE(deviceDouble.fileArrived, nullptr);
        deviceDouble.fileArrived();
    }
};

} // namespace

TEST(ComingMusic, IsHeardWhereItWouldHaveBeenOnceWhole) {
    ScratchDir scratch;
    Samples music = decodeReference(GAME_MUSIC);
    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    ComingFile coming(scratch, GAME_MUSIC);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(coming.path.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr) << "its head is a sound: the game goes on";
    FSOUND_Stream_SetLoopCount(stream, -1);
    FSOUND_Stream_Play(FSOUND_FREE, stream);
    const Uint32 started = SDL_GetTicks();
    SDL_Delay(ComingMs);
    coming.arrive(scratch);
    const Uint32 comingMs = SDL_GetTicks() - started;
    ASSERT_TRUE(device.waitFrames(CaptureTailFrames));
    FSOUND_Stream_Close(stream);
    Samples capture = device.finish();

    double atMs = 0;
    ASSERT_TRUE(musicHeardAt(music, capture, MatchSamples, MixRate, atMs))
        << "once its file is whole";
    EXPECT_NEAR(atMs, comingMs, MusicSlackMs) << "the music is not where it would have been";
}

TEST(ComingMusic, AHeadThatIsNoSoundFailsAtOnce) {
    ScratchDir scratch;
    DummyAudio audio;
    ASSERT_TRUE(audio.ready);
    ComingFile coming(scratch, fixturePath("picture.png"));
    EXPECT_EQ(FSOUND_Stream_Open(coming.path.c_str(), 0, 0, 0), nullptr);
}

TEST(ComingMusic, AStreamClosedBeforeItsFileIsWholeStaysClosed) {
    ScratchDir scratch;
    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    ComingFile coming(scratch, GAME_MUSIC);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(coming.path.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    FSOUND_Stream_Play(FSOUND_FREE, stream);
    FSOUND_Stream_Close(stream);
    coming.arrive(scratch);
    ASSERT_TRUE(device.waitFrames(CaptureTailFrames));
    EXPECT_TRUE(silentBetween(device.finish(), 0, CaptureTailFrames * StereoFrame));
}
