#pragma once
#include <string>
#include <vector>

// An MP3 decoded whole by libmpg123 (the game's decoder), in gapless mode, as 16-bit
// samples in the file's own rate and channel count.
class DecodedSound {
  public:
    bool ok = false;
    std::string error;
    long rate = 0;
    int channels = 0;
    std::vector<short> samples; // interleaved

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
    int peak() const;          // largest magnitude of any sample
    double loudnessDb() const; // loudest mean power over 100 ms, in dB below full scale
};

DecodedSound decodeMp3(const std::string& path);
