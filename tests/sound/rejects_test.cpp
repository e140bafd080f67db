// Files that are not sound: every one gives a null sample and a null stream.
#include "audio_sessions.h"
#include "sound_files.h"

#include "sound/fsound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace {

// 128 kbit/s at 44.1 kHz makes frames of 417 or 418 bytes; lame's info frame comes first.
const std::size_t InsideInfoFrame = 200;
const std::size_t InsideFirstAudioFrame = 600;
const std::size_t WholeFrames = 3000;

std::string randomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

} // namespace

TEST(SoundRejects, NonAudioFilesGiveNull) {
    DummyAudio audio;
    ASSERT_TRUE(audio.ready);
    ScratchDir scratch;
    const std::string tone = readFile(fixturePath("tone.mp3"));
    struct Case {
        std::string what;
        std::string path;
    };
    std::vector<Case> cases = {
        {"missing", scratch.path("missing.mp3")},
        {"empty", scratch.write("empty.mp3", "")},
        {"a PNG picture", scratch.write("picture.mp3", readFile(fixturePath("picture.png")))},
        {"an ID3v2 tag alone", scratch.write("id3v2.mp3", id3v2Tag("Hit"))},
        {"an ID3v1 tag alone", scratch.write("id3v1.mp3", "TAG" + std::string(125, ' '))},
        {"cut inside the info frame", scratch.write("cut1.mp3", tone.substr(0, InsideInfoFrame))},
        {"cut inside the first audio frame",
         scratch.write("cut2.mp3", tone.substr(0, InsideFirstAudioFrame))},
        {"well-formed, no samples", fixturePath("no_samples.mp3")},
        {"a folder", scratch.path("folder.mp3")},
        // Never read: a pipe that no one writes to would hold its open for ever.
        {"a pipe", scratch.path("pipe.mp3")},
        {"a device", scratch.path("device.mp3")},
    };
    std::filesystem::create_directory(scratch.path("folder.mp3"));
    ASSERT_EQ(mkfifo(scratch.path("pipe.mp3").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", scratch.path("device.mp3"));
    std::mt19937 random(1);
    for (std::size_t size : {1, 100, 1000, 4096, 10000}) {
        std::string name = "garbage" + std::to_string(size) + ".mp3";
        cases.push_back({name, scratch.write(name, randomBytes(random, size))});
    }

    for (const Case& c : cases) {
        EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, c.path.c_str(), 0, 0, 0), nullptr) << c.what;
        EXPECT_EQ(FSOUND_Stream_Open(c.path.c_str(), 0, 0, 0), nullptr) << c.what;
    }
}

// A file cut after whole frames is still sound: it plays what it has.
TEST(SoundRejects, KeepsWhatACutFileHas) {
    DummyAudio audio;
    ASSERT_TRUE(audio.ready);
    ScratchDir scratch;
    std::string path =
        scratch.write("cut.mp3", readFile(fixturePath("tone.mp3")).substr(0, WholeFrames));
    std::size_t whole = decodeReference(fixturePath("tone.mp3")).size();
    std::size_t cut = decodeReference(path).size();
    ASSERT_GT(cut, 0u);
    ASSERT_LT(cut, whole);

    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0);
    ASSERT_NE(sample, nullptr);
    FSOUND_Sample_Free(sample);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), 0, 0, 0);
    EXPECT_NE(stream, nullptr);
    FSOUND_Stream_Close(stream);
}

// Damaged Info frames that once sent libmpg123 into an endless loop before the first
// sample: the layer must answer at once (ctest's timeout catches a hang).
TEST(SoundRejects, DamagedInfoFramesAreAnsweredAtOnce) {
    DummyAudio audio;
    ASSERT_TRUE(audio.ready);
    ScratchDir scratch;
    std::string huge = readFile(fixturePath("mono22k.mp3"));
    const std::size_t info = huge.find("Info");
    ASSERT_NE(info, std::string::npos);
    huge.replace(info + 8, 4, "\xF1\xFF\xFF\xFF"); // frame count far beyond the file
    const std::string countPastEnd = scratch.write("count_past_end.mp3", huge);

    // Still real audio: it loads, decoded without the Info frame's help.
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, countPastEnd.c_str(), 0, 0, 0);
    EXPECT_NE(sample, nullptr);
    FSOUND_Sample_Free(sample);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(countPastEnd.c_str(), 0, 0, 0);
    EXPECT_NE(stream, nullptr);
    FSOUND_Stream_Close(stream);

    // Fuzzers' finds: a second, damaged Info frame behind a broken first frame; an Info
    // frame behind an "ID3" header that is no tag.
    for (const char* name : {"info_frame_loop.mp3", "id3_invalid_version_loop.mp3"}) {
        const std::string loop = fixturePath(name);
        FSOUND_Sample_Free(FSOUND_Sample_Load(FSOUND_FREE, loop.c_str(), 0, 0, 0));
        FSOUND_Stream_Close(FSOUND_Stream_Open(loop.c_str(), 0, 0, 0));
    }
}
