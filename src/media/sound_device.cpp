#include "media/sound_device.h"

#include "platform/sound_support.h"
#include "platform/window_caption.h"

#include <SDL_mixer.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// 1024 frames is 23 ms at 44.1 kHz: short enough for a parry to sound on the hit.
const int MixerBufferFrames = 1024;
// A stopped sound server is seen, and a returned one heard, within half a second. A failed
// attempt to open costs about a millisecond of the watcher's thread, none of the game's.
const unsigned WatchPeriodMs = 500;

// A lock that can be tried: the game thread must never wait for the watcher.
struct TryLock {
    std::atomic<bool> taken{false};
    bool tryTake() {
        bool expected = false;
        return taken.compare_exchange_strong(expected, true);
    }
    void take() {
        while (!tryTake())
            SDL_Delay(1);
    }
    void give() { taken = false; }
};

struct Device {
    TryLock hold;
    bool started = false;
    bool open = false;
    bool paused = false;
    int mixrate = 0;
    int channels = 0;
    OutputFormat format;
    Uint32 closedAt = 0;
    void (*reopened)(Uint32) = nullptr;
    // Changes handed over while the device was held by the other thread.
    TryLock pendingLock;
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
    device.pendingLock.take();
    changes.swap(device.pending);
    device.pendingLock.give();
    return changes;
}

bool anyPending() {
    device.pendingLock.take();
    bool any = !device.pending.empty();
    device.pendingLock.give();
    return any;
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
        device.hold.give();
        if (!anyPending() || !device.hold.tryTake())
            return;
        makePendingChanges();
    }
}

#if !defined(__EMSCRIPTEN__)
// Called by the wrapped SDL_Quit below. A browser's SDL_Quit is emscripten's, which leaves
// its audio open; the watch's timer ends with the page's runtime.
void stopSoundDevice() {
    if (!device.started)
        return;
    stopAudioWatchThread();
    device.hold.take();
    makePendingChanges();
    if (device.open) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio(); // SDL_Quit closes SDL's side
    }
    device.open = false;
    device.started = false;
    letGo();
}
#endif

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

DeviceHold::DeviceHold() : held(device.hold.tryTake()) {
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
    if (device.hold.tryTake()) {
        makePendingChanges();
        change(device.open);
        letGo();
        return;
    }
    device.pendingLock.take();
    device.pending.push_back(std::move(change));
    device.pendingLock.give();
    // The watcher may have let go in between.
    if (device.hold.tryTake()) {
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
    if (!device.started || !device.hold.tryTake())
        return;
    makePendingChanges();
    if (device.open && audioDeviceLost())
        closeDevice();
    else if (!device.open)
        reopenDevice();
    letGo();
}

#if !defined(__EMSCRIPTEN__)
// SDL_Quit and SDL_WM_SetCaption are wrapped at link time (CMakeLists.txt).
extern "C" {
void __real_SDL_Quit(void);
void __real_SDL_WM_SetCaption(const char* title, const char* icon);

// The watcher must be stopped before SDL closes what it watches.
void __wrap_SDL_Quit(void) {
    stopSoundDevice();
    __real_SDL_Quit();
}

// SDL 1.2 hands every caption to its audio driver as well: that must neither meet the
// watcher opening or closing the driver nor wait for it, so the caption is written beside
// SDL where it can be (platform/window_caption.h). The game sets its caption at every
// frame; it is passed on only when it changes, which spares 75 calls a second.
void __wrap_SDL_WM_SetCaption(const char* title, const char* icon) {
    static std::string shownTitle;
    static std::string shownIcon;
    static bool shown = false;
    const std::string newTitle = title != nullptr ? title : "";
    const std::string newIcon = icon != nullptr ? icon : "";
    if (shown && newTitle == shownTitle && newIcon == shownIcon)
        return;
    if (!setCaptionBesideSdl(title, icon)) {
        const bool reachesAudio = sdlCaptionReachesAudioDriver();
        if (reachesAudio)
            device.hold.take();
        __real_SDL_WM_SetCaption(title, icon);
        if (reachesAudio)
            letGo();
    }
    shownTitle = newTitle;
    shownIcon = newIcon;
    shown = true;
}
}
#endif
