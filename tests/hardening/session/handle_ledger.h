#pragma once
#include <cstddef>
#include <cstdint>
#include <set>

// The handles of one kind (texture names, samples, streams) that the game has made and
// not yet released, counted at the library calls themselves.
class HandleLedger {
  public:
    std::set<std::uintptr_t> live;
    long made = 0;
    long released = 0;
    long strays = 0;      // released without having been made, or released twice
    std::size_t peak = 0; // the most alive at once

    void make(std::uintptr_t handle);
    // A null handle (texture name 0, no sample) is not a release: the library ignores it.
    void release(std::uintptr_t handle);
};

extern HandleLedger textures;
extern HandleLedger samples;
extern HandleLedger streams;
