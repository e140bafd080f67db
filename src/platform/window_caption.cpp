// Classic SDL 1.2 passes every caption on to its audio driver, from the caller's thread.
// Its PulseAudio driver renames its connection with it, in a PulseAudio main loop that the
// audio thread is running at that very moment; libpulse's plain main loops are not made
// for two threads: now and then the audio thread spun for ever (the game then hung at exit
// and its sound never came back) or libpulse aborted. And a caption that reaches SDL's
// audio code while the sound layer's watcher opens or closes the device would have to
// wait for it. So on classic SDL 1.2 the caption is written to the window directly, as
// SDL would (X11: WM_NAME and _NET_WM_NAME; Windows: the window's text), and the audio
// driver never sees it. sdl12-compat's captions never reach its audio.
#include "platform/window_caption.h"

#include "platform/sdl_runtime.h"

#include <SDL.h>

#include <string>

#if defined(__linux__) || defined(_WIN32)
#include <SDL_syswm.h>
#endif
#if defined(__linux__)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

// The sound device's hold, handed over when the device starts.
struct SoundDeviceHold {
    void (*hold)() = nullptr;
    void (*letGo)() = nullptr;
};
SoundDeviceHold soundDevice;

// The browser's captions never reach audio code: nothing is wrapped there.
#if !defined(__EMSCRIPTEN__)
#if defined(__linux__)
void setTextProperty(Display* display, Window window, const char* text, Atom property,
                     XICCEncodingStyle style) {
    char* list[] = {const_cast<char*>(text)};
    XTextProperty value{};
    if (Xutf8TextListToTextProperty(display, list, 1, style, &value) != Success)
        return;
    XSetTextProperty(display, window, &value, property);
    XFree(value.value);
}

void setX11Caption(const SDL_SysWMinfo& info, const char* title, const char* icon) {
    Display* display = info.info.x11.display;
    Window window = info.info.x11.wmwindow;
    info.info.x11.lock_func();
    if (title != nullptr) {
        setTextProperty(display, window, title, XA_WM_NAME, XStdICCTextStyle);
        setTextProperty(display, window, title, XInternAtom(display, "_NET_WM_NAME", False),
                        XUTF8StringStyle);
    }
    if (icon != nullptr) {
        setTextProperty(display, window, icon, XA_WM_ICON_NAME, XStdICCTextStyle);
        setTextProperty(display, window, icon, XInternAtom(display, "_NET_WM_ICON_NAME", False),
                        XUTF8StringStyle);
    }
    XSync(display, False);
    info.info.x11.unlock_func();
}
#endif

// False where the caption cannot be written beside SDL. Only the thread that owns the
// window calls this.
bool setCaptionBesideSdl(const char* title, const char* icon) {
#if defined(__linux__) || defined(_WIN32)
    // Before the window is made, SDL keeps the caption to give it.
    if (sdl12CompatRuntime() || SDL_GetVideoSurface() == nullptr)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1)
        return false;
#if defined(__linux__)
    if (info.subsystem != SDL_SYSWM_X11 || info.info.x11.wmwindow == 0)
        return false;
    setX11Caption(info, title, icon);
#else
    (void)icon; // Windows shows no icon name
    if (info.window == nullptr)
        return false;
    if (title != nullptr)
        SetWindowTextA(info.window, title);
#endif
    return true;
#else
    (void)title;
    (void)icon;
    return false;
#endif
}

// Classic SDL 1.2 hands every caption to its audio driver as well.
bool sdlCaptionReachesAudioDriver() {
    return !sdl12CompatRuntime();
}
#endif

} // namespace

void holdSoundDeviceForCaptions(void (*hold)(), void (*letGo)()) {
    soundDevice.hold = hold;
    soundDevice.letGo = letGo;
}

#if !defined(__EMSCRIPTEN__)
extern "C" {
void __real_SDL_WM_SetCaption(const char* title, const char* icon);

// The game sets its caption at every frame; it is passed on only when it changes, which
// spares 75 calls a second.
void __wrap_SDL_WM_SetCaption(const char* title, const char* icon) {
    static std::string shownTitle;
    static std::string shownIcon;
    static bool shown = false;
    const std::string newTitle = title != nullptr ? title : "";
    const std::string newIcon = icon != nullptr ? icon : "";
    if (shown && newTitle == shownTitle && newIcon == shownIcon)
        return;
    if (!setCaptionBesideSdl(title, icon)) {
        const bool holding = sdlCaptionReachesAudioDriver() && soundDevice.hold != nullptr;
        if (holding)
            soundDevice.hold();
        __real_SDL_WM_SetCaption(title, icon);
        if (holding)
            soundDevice.letGo();
    }
    shownTitle = newTitle;
    shownIcon = newIcon;
    shown = true;
}
}
#endif
