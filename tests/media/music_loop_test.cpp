// The level music repeats for ever: the decoded loop must start and end on music (the
// encoder's delay and padding trimmed) and its last sample must run into its first
// without a click.
#include "decoded_sound.h"
#include "media_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const size_t EdgeFrames = 256; // untrimmed, the encoder delay alone is 1105 silent frames
const double SilenceDb = -40.0;
const double TypicalJumpQuantile = 0.999;

const DecodedSound& music() {
    static const DecodedSound sound = decodeMp3(mediaPath("Music/Zorvan.mp3"));
    return sound;
}

double rmsDb(const DecodedSound& s, size_t first, size_t count) {
    double sum = 0;
    for (size_t i = first * s.channels; i < (first + count) * s.channels; ++i)
        sum += (s.samples[i] / 32768.0) * (s.samples[i] / 32768.0);
    return 10.0 * std::log10(std::max(sum / (count * s.channels), 1e-20));
}

// The largest change of any channel from frame a to frame b.
int jump(const DecodedSound& s, size_t a, size_t b) {
    int most = 0;
    for (int c = 0; c < s.channels; ++c)
        most =
            std::max(most, std::abs(s.samples[a * s.channels + c] - s.samples[b * s.channels + c]));
    return most;
}

TEST(MusicLoop, StartsAndEndsOnMusicNotOnEncoderSilence) {
    const DecodedSound& s = music();
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_GT(s.frames(), 2 * EdgeFrames);
    EXPECT_GT(rmsDb(s, 0, EdgeFrames), SilenceDb);
    EXPECT_GT(rmsDb(s, s.frames() - EdgeFrames, EdgeFrames), SilenceDb);
}

TEST(MusicLoop, SeamJumpsNoMoreThanTheMusicDoesInside) {
    const DecodedSound& s = music();
    ASSERT_TRUE(s.ok) << s.error;
    const size_t n = s.frames();
    std::vector<int> jumps;
    jumps.reserve(n);
    for (size_t i = 1; i < n; ++i)
        jumps.push_back(jump(s, i - 1, i));
    const size_t k = static_cast<size_t>(TypicalJumpQuantile * (jumps.size() - 1));
    std::nth_element(jumps.begin(), jumps.begin() + static_cast<long>(k), jumps.end());
    const int typical = jumps[k];
    EXPECT_LE(jump(s, n - 1, 0), typical) << "the loop clicks where it starts again";
}

} // namespace
