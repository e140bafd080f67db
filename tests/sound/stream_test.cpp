// The music stream: decoded as it plays, looping without a gap, stopped and restarted.
#include "audio_sessions.h"
#include "capture_checks.h"
#include "sound_files.h"

#include "sound/fsound.h"

#include <gtest/gtest.h>

namespace {

const std::size_t StereoFrame = 2;
const std::size_t CaptureTailFrames = 8192;

} // namespace

TEST(SoundStream, LoopsWithoutAGapUntilClosed) {
    ScratchDir scratch;
    const std::string path = fixturePath("tone.mp3"); // 0.3 s, far shorter than the capture
    Samples sound = decodeReference(path);
    std::size_t frames = sound.size() / StereoFrame;
    ASSERT_GT(frames, 0u);

    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(FSOUND_Stream_SetLoopCount(stream, -1));
    EXPECT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    ASSERT_TRUE(device.waitFrames(5 * frames));
    EXPECT_TRUE(FSOUND_Stream_Close(stream)); // stops it first
    ASSERT_TRUE(device.waitFrames(CaptureTailFrames));
    Samples capture = device.finish();

    // Each pass follows the last one sample for sample: no gap, no jump at the loop point.
    std::size_t start = copyStart(capture, sound);
    EXPECT_TRUE(silentBetween(capture, 0, start));
    EXPECT_TRUE(playsAt(capture, start, repeated(sound, 4)));
    std::size_t tail = capture.size() - CaptureTailFrames / 2 * StereoFrame;
    EXPECT_TRUE(silentBetween(capture, tail, capture.size())) << "it went on after closing";
}

TEST(SoundStream, StopsAndPlaysOnceFromItsBeginning) {
    ScratchDir scratch;
    const std::string path = fixturePath("tone.mp3");
    Samples sound = decodeReference(path);
    std::size_t frames = sound.size() / StereoFrame;

    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    ASSERT_TRUE(device.waitFrames(frames / 8));
    EXPECT_TRUE(FSOUND_Stream_Stop(stream));
    ASSERT_TRUE(device.waitFrames(frames));
    EXPECT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    ASSERT_TRUE(device.waitFrames(2 * frames + CaptureTailFrames)); // long past its end
    EXPECT_TRUE(FSOUND_Stream_Close(stream));
    Samples capture = device.finish();

    // The first play is cut short by the stop, and silence follows it until the second
    // play: at least half the wait, the rest may sit in the driver's buffers.
    std::size_t first = copyStart(capture, sound);
    std::size_t heard = 0;
    while (first + heard < capture.size() && heard < sound.size() &&
           capture[first + heard] == sound[heard])
        ++heard;
    EXPECT_GT(heard, 0u);
    EXPECT_LT(heard, sound.size()) << "the stop did not cut it";
    // The second play starts from the beginning, plays it whole, once.
    std::size_t second = copyStart(capture, sound, first + heard);
    EXPECT_TRUE(silentBetween(capture, first + heard, second));
    EXPECT_GE(second, first + heard + frames / 2 * StereoFrame) << "no silence after the stop";
    EXPECT_TRUE(playsAt(capture, second, sound));
    EXPECT_TRUE(silentBetween(capture, second + sound.size(), capture.size()));
}

TEST(SoundStream, RepeatsAsManyMoreTimesAsTheLoopCount) {
    ScratchDir scratch;
    const std::string path = fixturePath("tone.mp3");
    Samples sound = decodeReference(path);
    std::size_t frames = sound.size() / StereoFrame;
    const int loops = 2;

    DiskCapture device(scratch.path("capture.raw"));
    ASSERT_TRUE(device.ready);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(FSOUND_Stream_SetLoopCount(stream, loops));
    EXPECT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    ASSERT_TRUE(device.waitFrames((loops + 2) * frames + CaptureTailFrames));
    EXPECT_TRUE(FSOUND_Stream_Close(stream));
    Samples capture = device.finish();

    std::size_t start = copyStart(capture, sound);
    EXPECT_TRUE(playsAt(capture, start, repeated(sound, loops + 1)));
    EXPECT_TRUE(silentBetween(capture, start + (loops + 1) * sound.size(), capture.size()));
}
