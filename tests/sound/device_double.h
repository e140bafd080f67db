// Plays the part of the SDL runtime's watch on the audio device (platform/sound_support.h)
// for the sound layer's tests: the test says when the device is lost and when it may be
// opened again, and makes the watcher's passes itself, with no thread; and which sound
// files are still coming, as in a browser.
#pragma once

#include <functional>
#include <set>
#include <string>

struct DeviceDouble {
    bool lost = false;
    bool mayReopen = true;
    int opened = 0; // how many times the layer opened the device
    // Called from inside a watcher's pass, while the watcher holds the device.
    std::function<void()> duringWatch;
    // Sound files still coming, as a browser's page fetches its music, and what the layer
    // asked to have called when one is whole.
    std::set<std::string> comingFiles;
    void (*fileArrived)() = nullptr;
};

extern DeviceDouble deviceDouble;
