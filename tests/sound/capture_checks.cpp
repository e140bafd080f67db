/*
 * Compares captured samples with expected ones by their index in interleaved stereo data. The
 * searches return the size of the vector they search when they find nothing, and musicHeardAt and
 * silentBetween rule that value out before they use the index. firstSound skips leading silence,
 * which lets the other functions work out where a sound begins.
 */
#include "capture_checks.h"

#include <algorithm>
#include <limits>

std::size_t firstSound(const Samples& samples, std::size_t from) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != 0)
            return i;
    }
    return samples.size();
}

std::size_t findPiece(const Samples& reference, const Samples& capture, std::size_t at,
                      std::size_t match) {
    const std::size_t stereoFrame = 2;
    if (at + match > capture.size())
        return reference.size();
    // start moves two samples at a time, so a match is found only at an even index of reference.
    for (std::size_t start = 0; start + match <= reference.size(); start += stereoFrame) {
        std::size_t same = 0;
        while (same < match && capture[at + same] == reference[start + same])
            ++same;
        if (same == match)
            return start;
    }
    return reference.size();
}

std::size_t copyStart(const Samples& capture, const Samples& sound, std::size_t from) {
    std::size_t lead = firstSound(sound);
    std::size_t first = firstSound(capture, from);
    // A sound with 10 leading zeros that is first heard at index 110 started at 100. When first is
    // smaller than the lead, the result is 0.
    return first >= lead ? first - lead : 0;
}

testing::AssertionResult musicHeardAt(const Samples& music, const Samples& capture,
                                      std::size_t match, int rate, double& atMs) {
    const std::size_t stereoFrame = 2;
    std::size_t first = firstSound(capture);
    // A silent capture makes first equal to capture.size(), so it ends here too.
    if (first + match >= capture.size())
        return testing::AssertionFailure() << "no music";
    std::size_t at = findPiece(music, capture, first, match);
    if (at >= music.size())
        return testing::AssertionFailure() << "what plays is not the music";
    // Index 88200 is frame 44100, which at 44100 frames a second is 1000 ms.
    atMs = 1000.0 * static_cast<double>(at / stereoFrame) / rate;
    return testing::AssertionSuccess();
}

testing::AssertionResult playsAt(const Samples& capture, std::size_t at, const Samples& expected) {
    if (at + expected.size() > capture.size())
        return testing::AssertionFailure()
               << "the capture ends at " << capture.size() << ", before the sound's end at "
               << at + expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (capture[at + i] != expected[i])
            return testing::AssertionFailure()
                   << "sample " << i << " of " << expected.size() << " (capture index " << at + i
                   << ") is " << capture[at + i] << ", expected " << expected[i];
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult silentBetween(const Samples& capture, std::size_t from, std::size_t to) {
    std::size_t end = std::min(to, capture.size());
    std::size_t sound = firstSound(capture, from);
    // When no sound is left, sound is capture.size(), which end cannot exceed, so the range counts
    // as silent. An empty range does too.
    if (sound < end)
        return testing::AssertionFailure()
               << "sample " << capture[sound] << " at index " << sound << " where " << from << ".."
               << end << " should be silent";
    return testing::AssertionSuccess();
}

Samples repeated(const Samples& sound, int times) {
    Samples out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), sound.begin(), sound.end());
    return out;
}

Samples scaled(const Samples& sound, int factor) {
    const int low = std::numeric_limits<std::int16_t>::min();
    const int high = std::numeric_limits<std::int16_t>::max();
    Samples out(sound.size());
    // The product is an int, so it can be clipped before it is narrowed: 20000 times 2 is 40000,
    // which does not fit in 16 bits and is stored as 32767.
    for (std::size_t i = 0; i < sound.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(sound[i] * factor, low, high));
    return out;
}
