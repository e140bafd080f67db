// Plays the part of the SDL runtime's watch on the audio device (platform/sound_support.h)
// for the sound layer's tests: the test says when the device is lost and when it may be
// opened again, and makes the watcher's passes itself, with no thread.
#pragma once

#include <functional>

struct DeviceDouble {
    bool lost = false;
    bool mayReopen = true;
    int opened = 0; // how many times the layer opened the device
    // Called from inside a watcher's pass, while the watcher holds the device.
    std::function<void()> duringWatch;
};

extern DeviceDouble deviceDouble;
