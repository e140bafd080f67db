// Classic SDL 1.2 marks a device it can no longer write to as stopped (its PulseAudio
// driver does when the server goes; the Windows drivers are built with the same change,
// see tools/deps). sdl12-compat hides that behind SDL 1.2's interface: it keeps calling
// the audio callback and reports the device as playing, so the state is read from the
// SDL2 library underneath it, which marks a disconnected device stopped. In a browser the
// device is the page's audio context, which the browser may suspend or close: it is
// watched by src/platform/web/audio_context.js.
#include "platform/sound_support.h"

#include "platform/sdl_runtime.h"

#include <SDL.h>
#include <SDL_thread.h>

#include <atomic>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#if defined(__EMSCRIPTEN__)
extern "C" {
void zorvan_start_audio_watch(void (*pass)(), unsigned periodMs);
void zorvan_stop_audio_watch();
void zorvan_audio_context_opened();
int zorvan_audio_context_lost();
int zorvan_audio_context_may_reopen();
int zorvan_sound_file_coming(const char* path);
void zorvan_when_sound_file_arrives(void (*handler)());
}
#endif

namespace {

#if defined(__linux__)
const char* const Sdl2Library = "libSDL2-2.0.so.0";
// SDL2's device ids start at 1; sdl12-compat opens one device at a time.
const unsigned LastDeviceId = 16;
const int Sdl2AudioStopped = 0; // SDL_AUDIO_STOPPED in SDL2

using DeviceStatusCall = int (*)(unsigned);

// SDL2's SDL_GetAudioDeviceStatus, when the game runs on sdl12-compat, which has loaded
// SDL2 into the process.
DeviceStatusCall sdl2DeviceStatus() {
    static DeviceStatusCall call = [] {
        void* library =
            sdl12CompatRuntime() ? dlopen(Sdl2Library, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
        return library != nullptr
                   ? reinterpret_cast<DeviceStatusCall>(dlsym(library, "SDL_GetAudioDeviceStatus"))
                   : nullptr;
    }();
    return call;
}

unsigned openedSdl2Device = 0; // the SDL2 device under sdl12-compat's, or 0

unsigned findPlayingSdl2Device(DeviceStatusCall status) {
    for (unsigned id = 1; id <= LastDeviceId; ++id) {
        if (status(id) != Sdl2AudioStopped)
            return id;
    }
    return 0;
}
#endif

struct WatchThread {
    SDL_Thread* thread = nullptr;
    void (*pass)() = nullptr;
    Uint32 periodMs = 0;
    std::atomic<bool> stopping{false};
};
WatchThread watch;

#if !defined(__EMSCRIPTEN__)
// A stop is seen within this, whatever the period.
const Uint32 StopCheckMs = 20;

int runWatch(void*) {
    Uint32 waited = 0;
    while (!watch.stopping) {
        SDL_Delay(StopCheckMs);
        waited += StopCheckMs;
        if (waited >= watch.periodMs && !watch.stopping) {
            watch.pass();
            waited = 0;
        }
    }
    return 0;
}
#endif

} // namespace

bool startAudioWatchThread(void (*pass)(), unsigned periodMs) {
#if defined(__EMSCRIPTEN__)
    zorvan_start_audio_watch(pass, periodMs);
    return true;
#else
    if (watch.thread != nullptr)
        return true;
    watch.pass = pass;
    watch.periodMs = periodMs;
    watch.stopping = false;
    watch.thread = SDL_CreateThread(runWatch, nullptr);
    return watch.thread != nullptr;
#endif
}

void stopAudioWatchThread(bool wait) {
#if defined(__EMSCRIPTEN__)
    zorvan_stop_audio_watch(); // a pass never runs at the same time as the caller
#endif
    if (watch.thread == nullptr)
        return;
    watch.stopping = true;
    if (!wait)
        return; // a stop that waits may still come for it
    SDL_WaitThread(watch.thread, nullptr);
    watch.thread = nullptr;
}

#if !defined(__EMSCRIPTEN__)
namespace {

// Shared by the caller and the thread: the last of the two to be done with it frees it.
struct BoundedCall {
    void (*call)() = nullptr;
    std::atomic<bool> returned{false};
    std::atomic<int> users{2};
};

// The thread of the last call that did not return in time, never waited for.
SDL_Thread* leftRunning = nullptr;

void release(BoundedCall* bounded) {
    if (--bounded->users == 0)
        delete bounded;
}

int runBoundedCall(void* data) {
    BoundedCall* bounded = static_cast<BoundedCall*>(data);
    bounded->call();
    bounded->returned = true;
    release(bounded);
    return 0;
}

} // namespace

bool callWithin(void (*call)(), unsigned waitMs) {
    BoundedCall* bounded = new BoundedCall;
    bounded->call = call;
    SDL_Thread* thread = SDL_CreateThread(runBoundedCall, bounded);
    if (thread == nullptr) {
        delete bounded;
        return false;
    }
    const Uint32 since = SDL_GetTicks();
    while (!bounded->returned && SDL_GetTicks() - since < waitMs)
        SDL_Delay(1);
    const bool returned = bounded->returned;
    if (returned)
        SDL_WaitThread(thread, nullptr);
    else
        leftRunning = thread;
    release(bounded);
    return returned;
}
#else
// One thread: nothing there waits for another.
bool callWithin(void (*call)(), unsigned) {
    call();
    return true;
}
#endif

void noteAudioDeviceOpened() {
#if defined(__EMSCRIPTEN__)
    zorvan_audio_context_opened();
#endif
#if defined(__linux__)
    DeviceStatusCall status = sdl2DeviceStatus();
    openedSdl2Device = status != nullptr ? findPlayingSdl2Device(status) : 0;
#endif
}

// In a browser: the context closed, or stopped from outside for a moment with the page
// shown (a context that never ran waits for the player's first gesture).
bool audioDeviceLost() {
#if defined(__EMSCRIPTEN__)
    return zorvan_audio_context_lost() != 0;
#else
#if defined(__linux__)
    if (openedSdl2Device != 0)
        return sdl2DeviceStatus()(openedSdl2Device) == Sdl2AudioStopped;
#endif
    return SDL_GetAudioStatus() == SDL_AUDIO_STOPPED;
#endif
}

// In a browser: only with the page shown, and once the context may run (a closed one is
// then replaced by the next open).
bool audioDeviceMayReopen() {
#if defined(__EMSCRIPTEN__)
    return zorvan_audio_context_may_reopen() != 0;
#else
    return true;
#endif
}

// sdl12-compat's audio subsystem is SDL2's, whose initialisation and shutdown belong to
// the main thread: restarted from the watcher's, it now and then left the game deaf to
// every event (keys, the window's close) for good. SDL2 connects to the sound server anew
// at every device it opens, so closing and opening the device is enough there.
bool reopenRestartsAudioSubsystem() {
    return !sdl12CompatRuntime();
}

// In a browser: the page's list (src/platform/web/coming_files.js).
bool soundFileStillComing(const char* path) {
#if defined(__EMSCRIPTEN__)
    return zorvan_sound_file_coming(path) != 0;
#else
    (void)path;
    return false;
#endif
}

void whenSoundFileArrives(void (*handler)()) {
#if defined(__EMSCRIPTEN__)
    zorvan_when_sound_file_arrives(handler);
#else
    (void)handler;
#endif
}
