// Every sound the game plays: it decodes with the game's decoder, at 44.1 kHz, lasts
// as long as its use allows, stays under -1 dBFS, and sits at the level of the others.
#include "decoded_sound.h"
#include "media_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

struct SoundCase {
    const char* name;
    double shortest; // seconds
    double longest;
};

void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

const SoundCase Sounds[] = {
    {"Sounds/Intro.mp3", 1.0, 3.0},
    {"Sounds/Hit.mp3", 0.02, 0.25}, // decoded again at every ball launch
    {"Sounds/Die.mp3", 0.5, 2.0},
    {"Music/Zorvan.mp3", 20.0, 60.0},
};

const long Rate = 44100;
const double PeakLimitDb = -1.0;
const double LoudnessSpreadDb = 3.0; // loudest minus quietest, among the four

class Sound : public testing::TestWithParam<SoundCase> {};

TEST_P(Sound, DecodesAt44kHzWithinItsLength) {
    const SoundCase& c = GetParam();
    const DecodedSound s = decodeMp3(mediaPath(c.name));
    ASSERT_TRUE(s.ok) << c.name << ": " << s.error;
    EXPECT_EQ(s.rate, Rate);
    EXPECT_TRUE(s.channels == 1 || s.channels == 2) << s.channels;
    EXPECT_GE(s.seconds(), c.shortest);
    EXPECT_LE(s.seconds(), c.longest);
}

TEST_P(Sound, PeaksBelowMinusOneDbfs) {
    const DecodedSound s = decodeMp3(mediaPath(GetParam().name));
    ASSERT_TRUE(s.ok) << s.error;
    const double peakDb = 20.0 * std::log10(std::max(s.peak(), 1) / 32768.0);
    EXPECT_LT(peakDb, PeakLimitDb);
    EXPECT_GT(peakDb, -20.0) << "far too quiet";
}

INSTANTIATE_TEST_SUITE_P(Media, Sound, testing::ValuesIn(Sounds),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                             return testName(info.param.name);
                         });

TEST(Sounds, AreAboutEquallyLoud) {
    double quietest = 0, loudest = -200;
    for (const SoundCase& c : Sounds) {
        const DecodedSound s = decodeMp3(mediaPath(c.name));
        ASSERT_TRUE(s.ok) << c.name << ": " << s.error;
        const double db = s.loudnessDb();
        quietest = std::min(quietest, db);
        loudest = std::max(loudest, db);
        RecordProperty(c.name, std::to_string(db));
    }
    EXPECT_LE(loudest - quietest, LoudnessSpreadDb);
}

TEST(Sounds, ARenamedPictureIsNotDecodable) {
    // the check above must be able to fail: a file that is not MP3 does not decode
    const DecodedSound s = decodeMp3(mediaPath("Sprites/Die.png"));
    EXPECT_FALSE(s.ok);
}

} // namespace
