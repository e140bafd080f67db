#include "sound/sound_device.h"

#include "platform/lock.h"
#include "platform/sdl_quit.h"
#include "platform/sound_support.h"
#include "platform/window_caption.h"

#include <SDL_mixer.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// 1024 frames is 23 ms at 44.1 kHz: short enough for a parry to sound on the hit.
const int MixerBufferFrames = 1024;
// A stopped sound server is seen, and a returned one heard, within half a second. A failed
// attempt to open costs about a millisecond of the watcher's thread, none of the game's.
const unsigned WatchPeriodMs = 500;

// Where the watcher is in a call into SDL's audio that may wait for the sound server.
enum WatcherCall {
    NoCall,
    InCall,
    // The game thread stopped waiting for it and took the device: once the call returns, the
    // watcher touches nothing more.
    CallGivenUp,
};

struct Device {
    // Tried, never waited for, by the game thread: it must never wait for the watcher.
    Lock hold;
    // Read by the watcher. While not started, the game thread has the device alone.
    std::atomic<bool> started{false};
    std::atomic<int> watcherCall{NoCall};
    // SDL_Quit left SDL's audio to a call that had not returned: it cannot be opened anew.
    bool givenUp = false;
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

// Makes one of the watcher's calls into SDL's audio that may wait for the sound server.
// False when the game thread gave up on it meanwhile: the device is no longer the
// watcher's to touch. The call itself must leave nothing of the layer's to SDL's audio
// thread: a stream hooked or a chunk playing could be freed before it is done.
template <typename Call> bool watcherCall(Call call) {
    device.watcherCall = InCall;
    call();
    int expected = InCall;
    return device.watcherCall.compare_exchange_strong(expected, NoCall);
}

// False when given up: see watcherCall.
bool closeDevice() {
    const bool withSubsystem = reopenRestartsAudioSubsystem();
    Mix_HookMusic(nullptr, nullptr);
    if (!watcherCall([withSubsystem] {
            Mix_CloseAudio();
            if (withSubsystem)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }))
        return false;
    device.open = false;
    device.closedAt = SDL_GetTicks();
    return true;
}

// Sounds are already decoded to the format fixed at start-up: a device that comes back
// with another (a new output that refuses 16-bit stereo) is not used. False when given up:
// see watcherCall.
bool reopenDevice() {
    const bool withSubsystem = reopenRestartsAudioSubsystem();
    if (!audioDeviceMayReopen())
        return true;
    bool opened = false;
    if (!watcherCall(
            [&opened, withSubsystem] { opened = openMixer(device.mixrate, withSubsystem); }))
        return false;
    if (!opened)
        return true;
    OutputFormat format;
    if (!openMixerFormat(format) || !sameFormat(format, device.format))
        return watcherCall([withSubsystem] { closeMixer(withSubsystem); });
    device.open = true;
    noteAudioDeviceOpened();
    Mix_AllocateChannels(device.channels);
    if (device.paused)
        SDL_PauseAudio(1);
    if (device.reopened != nullptr)
        device.reopened(SDL_GetTicks() - device.closedAt);
    return true;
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

// At SDL_Quit, how long the game waits for a call of the watcher's into SDL's audio (an
// opening, a closing) to return, and for the device to close: a sound server that is
// frozen would hold either for ever (libpulse gives up on one after 30 s). What has not
// returned by then is left to end with the process: the exit takes half a second at most.
const unsigned WatcherCallWaitMs = 250;
const unsigned CloseWaitMs = 250;

// Takes the device from the watcher for good, once the watcher lets go of it, or gives up
// on a call of the watcher's that is still waiting WatcherCallWaitMs after the ask. True
// when taken; false when given up, with the device the game thread's all the same.
bool takeFromWatcher() {
    const Uint32 askedAt = SDL_GetTicks();
    for (;;) {
        if (device.hold.try_lock())
            return true;
        int expected = InCall;
        if (SDL_GetTicks() - askedAt >= WatcherCallWaitMs &&
            device.watcherCall.compare_exchange_strong(expected, CallGivenUp))
            return false;
        SDL_Delay(1);
    }
}

// Closes the open device, waiting for it CloseWaitMs at most: false when the close is
// still waiting (for a frozen sound server) and left to end with the process. Whatever
// becomes of it, SDL's audio thread plays nothing of the layer's from here on.
bool closeForGood() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    return callWithin([] { Mix_CloseAudio(); }, CloseWaitMs); // SDL_Quit closes SDL's side
}

// Whether holdSoundDevice locked the device (the watcher runs): its letting go unlocks it.
bool heldForSdl = false;

} // namespace

bool startSoundDevice(int mixrate) {
    if (device.started)
        return true;
    if (device.givenUp)
        return false;
    forgetClosedMixer();
    if (!openMixer(mixrate, true))
        return false;
    if (!openMixerFormat(device.format)) {
        closeMixer(true);
        return false;
    }
    device.open = true;
    device.mixrate = mixrate;
    device.watcherCall = NoCall;
    device.started = true;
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

DeviceHold::DeviceHold() {
    if (!device.started) {
        held = true; // the game thread's alone, and closed
        return;
    }
    taken = held = device.hold.try_lock();
    if (held) {
        makePendingChanges();
        open = device.open;
    }
}

DeviceHold::~DeviceHold() {
    if (taken)
        letGo();
}

void changeWithDevice(std::function<void(bool)> change) {
    if (!device.started) {
        change(false);
        return;
    }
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
    bool stillHeld = true;
    if (device.open && audioDeviceLost())
        stillHeld = closeDevice();
    else if (!device.open)
        stillHeld = reopenDevice();
    if (stillHeld)
        letGo();
}

void holdSoundDevice() {
    heldForSdl = device.started;
    if (heldForSdl)
        device.hold.lock();
}

void letGoOfSoundDevice() {
    if (heldForSdl)
        letGo();
    heldForSdl = false;
}

bool stopSoundDevice() {
    if (!device.started)
        return !device.givenUp;
    stopAudioWatchThread(false);
    const bool taken = takeFromWatcher();
    bool closed = taken;
    if (taken) {
        makePendingChanges();
        if (device.open)
            closed = closeForGood();
        stopAudioWatchThread(true); // its pass, if one starts now, finds the device taken
    }
    device.open = false;
    device.started = false;
    device.givenUp = !closed;
    // What was handed over while the watcher had the device, made now with it closed.
    makePendingChanges();
    if (taken)
        device.hold.unlock();
    return closed;
}
