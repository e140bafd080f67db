#include "sound/sound_device.h"

#include "platform/lock.h"
#include "platform/sdl_quit.h"
#include "platform/sound_support.h"
#include "platform/window_caption.h"

#include <SDL_mixer.h>

#include <mutex>
#include <utility>
#include <vector>

namespace {

// 1024 frames is 23 ms at 44.1 kHz: short enough for a parry to sound on the hit.
const int MixerBufferFrames = 1024;
// A stopped sound server is seen, and a returned one heard, within half a second. A failed
// attempt to open costs about a millisecond of the watcher's thread, none of the game's.
const unsigned WatchPeriodMs = 500;

struct Device {
    // Tried, never waited for, by the game thread: it must never wait for the watcher.
    Lock hold;
    bool started = false;
    bool open = false;
    bool paused = false;
    int mixrate = 0;
    int channels = 0;
    OutputFormat format;
    Uint32 closedAt = 0;
    void (*reopened)(Uint32) = nullptr;
    // Changes handed over while the device was held by the other thread.
    Lock pendingLock;
    std::vector<std::function<void(bool)>> pending;
};

Device device;

// withSubsystem: SDL's audio subsystem is started (and on failure stopped) too.
bool openMixer(int mixrate, bool withSubsystem) {
    if (withSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(mixrate, AUDIO_S16SYS, StereoChannels, MixerBufferFrames) == 0)
        return true;
    if (withSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void closeMixer(bool withSubsystem) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    if (withSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// After an SDL_Quit that did not go through the layer, SDL_mixer still counts itself open
// and would not open the device again.
void forgetClosedMixer() {
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
        Mix_CloseAudio();
}

void closeDevice() {
    closeMixer(reopenRestartsAudioSubsystem());
    device.open = false;
    device.closedAt = SDL_GetTicks();
}

// Sounds are already decoded to the format fixed at start-up: a device that comes back
// with another (a new output that refuses 16-bit stereo) is not used.
void reopenDevice() {
    const bool withSubsystem = reopenRestartsAudioSubsystem();
    if (!audioDeviceMayReopen() || !openMixer(device.mixrate, withSubsystem))
        return;
    OutputFormat format;
    if (!openMixerFormat(format) || !sameFormat(format, device.format)) {
        closeMixer(withSubsystem);
        return;
    }
    device.open = true;
    noteAudioDeviceOpened();
    Mix_AllocateChannels(device.channels);
    if (device.paused)
        SDL_PauseAudio(1);
    if (device.reopened != nullptr)
        device.reopened(SDL_GetTicks() - device.closedAt);
}

std::vector<std::function<void(bool)>> takePending() {
    std::vector<std::function<void(bool)>> changes;
    std::lock_guard<Lock> guard(device.pendingLock);
    changes.swap(device.pending);
    return changes;
}

bool anyPending() {
    std::lock_guard<Lock> guard(device.pendingLock);
    return !device.pending.empty();
}

// With the device held.
void makePendingChanges() {
    for (std::function<void(bool)>& change : takePending())
        change(device.open);
}

// Lets go of the device. A change handed over while it was held is made first, whichever
// thread let go: none is left waiting for the next pass.
void letGo() {
    for (;;) {
        device.hold.unlock();
        if (!anyPending() || !device.hold.try_lock())
            return;
        makePendingChanges();
    }
}

} // namespace

bool startSoundDevice(int mixrate) {
    if (device.started)
        return true;
    forgetClosedMixer();
    if (!openMixer(mixrate, true))
        return false;
    if (!openMixerFormat(device.format)) {
        closeMixer(true);
        return false;
    }
    device.started = true;
    device.open = true;
    device.mixrate = mixrate;
    noteAudioDeviceOpened();
    // From now on the watcher may open and close SDL's audio while the game thread runs.
    holdSoundDeviceForCaptions(holdSoundDevice, letGoOfSoundDevice);
    stopBeforeSdlQuit(stopSoundDevice);
    startAudioWatchThread(watchSoundDevice, WatchPeriodMs);
    return true;
}

bool soundDeviceStarted() {
    return device.started;
}

const OutputFormat& soundFormat() {
    return device.format;
}

void setMixingChannels(int count) {
    changeWithDevice([count](bool open) {
        device.channels = count;
        if (open)
            Mix_AllocateChannels(count);
    });
}

void setDeviceReopenedHandler(void (*handler)(Uint32)) {
    device.reopened = handler;
}

DeviceHold::DeviceHold() : held(device.hold.try_lock()) {
    if (held) {
        makePendingChanges();
        open = device.open;
    }
}

DeviceHold::~DeviceHold() {
    if (held)
        letGo();
}

void changeWithDevice(std::function<void(bool)> change) {
    if (device.hold.try_lock()) {
        makePendingChanges();
        change(device.open);
        letGo();
        return;
    }
    {
        std::lock_guard<Lock> guard(device.pendingLock);
        device.pending.push_back(std::move(change));
    }
    // The watcher may have let go in between.
    if (device.hold.try_lock()) {
        makePendingChanges();
        letGo();
    }
}

void pauseSoundDevice(bool paused) {
    changeWithDevice([paused](bool open) {
        device.paused = paused;
        if (open)
            SDL_PauseAudio(paused ? 1 : 0);
    });
}

void watchSoundDevice() {
    if (!device.started || !device.hold.try_lock())
        return;
    makePendingChanges();
    if (device.open && audioDeviceLost())
        closeDevice();
    else if (!device.open)
        reopenDevice();
    letGo();
}

void holdSoundDevice() {
    device.hold.lock();
}

void letGoOfSoundDevice() {
    letGo();
}

void stopSoundDevice() {
    if (!device.started)
        return;
    stopAudioWatchThread();
    holdSoundDevice();
    makePendingChanges();
    if (device.open) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio(); // SDL_Quit closes SDL's side
    }
    device.open = false;
    device.started = false;
    letGo();
}
