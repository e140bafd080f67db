// The audio device's life under the sound layer. It opens at start-up, which fixes the
// format every sound is decoded to. It is then watched: a device that can no longer play
// (its sound server stopped, its output went away) is closed, and opened again as soon as
// it can be, with the same format. Meanwhile the game plays on, silently.
//
// Whoever opens, closes or calls SDL_mixer holds the device: the watcher (a thread of its
// own on desktops) or the game thread. The game thread never waits for it: what it asks
// while the watcher is busy (a play, a free, a stream's start or stop) is handed to the
// watcher, which makes it once it is done.
#pragma once
#include "sound/sound_format.h"

#include <SDL.h>
#include <functional>

// Opens the device (mixrate Hz, 16-bit stereo), fixes the format and starts watching.
// False when no device opens.
bool startSoundDevice(int mixrate);
// From a successful start until SDL_Quit closes the device for good.
bool soundDeviceStarted();
// The format fixed at start-up; meaningful while started.
const OutputFormat& soundFormat();
// Mixing channels to allocate now and at every reopening.
void setMixingChannels(int count);
// Called, with the device held and open, after every reopening, with how long the device
// was away (milliseconds): the layer puts its music back where it would be.
void setDeviceReopenedHandler(void (*handler)(Uint32 awayMs));

// The game thread's hold on the device, taken unless the watcher has it.
struct DeviceHold {
    bool held = false;
    bool open = false;  // held and the device open: SDL_mixer may be called
    bool taken = false; // from the watcher, which may want it back
    DeviceHold();
    ~DeviceHold();
    DeviceHold(const DeviceHold&) = delete;
    DeviceHold& operator=(const DeviceHold&) = delete;
};

// Makes change now with the device held, or has the watcher make it once it lets go; its
// argument tells whether the device is open. Changes are made in the order given.
void changeWithDevice(std::function<void(bool open)> change);

// Holds every sound where it is (the game stands still while its window is minimized), or
// lets them go on; a device opened again meanwhile stays held.
void pauseSoundDevice(bool paused);

// One look at the device: closes it if lost, tries to open it if closed.
void watchSoundDevice();

// What SDL's own calls into its audio code need from the device: the device hands them to
// the wrappers of those calls (platform/window_caption.h, platform/sdl_quit.h) when it
// starts. Holds the device, waiting for the watcher to let go if it has it: SDL's audio
// code may then run on the calling thread. Changes handed over meanwhile are made at the
// letting go.
void holdSoundDevice();
void letGoOfSoundDevice();
// Stops the watcher and closes the device for good, before SDL_Quit closes SDL's audio.
// Neither waits for long for what a sound server that does not answer holds (a call of the
// watcher's, the closing): false when that is left to the process's end, with SDL's audio.
bool stopSoundDevice();
