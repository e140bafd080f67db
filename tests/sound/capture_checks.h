// Checks on what a device played: finding a sound in a capture and comparing it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using Samples = std::vector<std::int16_t>;

// Index of the first non-zero sample at or after from; samples.size() when none.
std::size_t firstSound(const Samples& samples, std::size_t from = 0);

// Where a copy of sound starts in capture when its first non-zero sample is the first
// one at or after from.
std::size_t copyStart(const Samples& capture, const Samples& sound, std::size_t from = 0);

// Index in reference where the match samples of capture from at on are found (on a
// stereo frame's boundary), or reference.size().
std::size_t findPiece(const Samples& reference, const Samples& capture, std::size_t at,
                      std::size_t match);

// Where the first sound in capture (stereo at rate frames a second) is found in music,
// matched over match samples: atMs, milliseconds into music. Fails when nothing is heard
// or what is heard is not the music.
testing::AssertionResult musicHeardAt(const Samples& music, const Samples& capture,
                                      std::size_t match, int rate, double& atMs);

// capture holds exactly expected from index at on.
testing::AssertionResult playsAt(const Samples& capture, std::size_t at, const Samples& expected);

// capture is all zero from index from up to to (clamped to its end).
testing::AssertionResult silentBetween(const Samples& capture, std::size_t from, std::size_t to);

// sound repeated times times, back to back.
Samples repeated(const Samples& sound, int times);

// Every sample of sound multiplied by factor, clipped as the mixer clips.
Samples scaled(const Samples& sound, int factor);
