// Classic SDL 1.2 passes every caption on to its audio driver, from the caller's thread;
// its PulseAudio driver renames its connection with it, in a PulseAudio main loop that the
// audio thread is running at that very moment. libpulse's plain main loops are not made
// for two threads: now and then the audio thread spins for ever (the game then hangs at
// exit and its sound never comes back) or libpulse aborts. While that driver plays, the
// caption is written to the X11 window as SDL would (WM_NAME and _NET_WM_NAME), and the
// driver never sees it. sdl12-compat, Windows and the browser have no such driver.
#include "platform/window_caption.h"

#include <SDL.h>

#if defined(__linux__)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstring>
#endif

namespace {

#if defined(__linux__)
const char* const PulseDriver = "pulse";
const char* const Sdl2Library = "libSDL2-2.0.so.0";
const int DriverNameSize = 32;

bool sdl12Compat() {
    static const bool compat = dlopen(Sdl2Library, RTLD_LAZY | RTLD_NOLOAD) != nullptr;
    return compat;
}

bool captionReachesPulse() {
    char driver[DriverNameSize] = "";
    return !sdl12Compat() && SDL_WasInit(SDL_INIT_AUDIO) != 0 &&
           SDL_AudioDriverName(driver, sizeof driver) != nullptr &&
           std::strcmp(driver, PulseDriver) == 0;
}

void setTextProperty(Display* display, Window window, const char* text, Atom property,
                     XICCEncodingStyle style) {
    char* list[] = {const_cast<char*>(text)};
    XTextProperty value{};
    if (Xutf8TextListToTextProperty(display, list, 1, style, &value) != Success)
        return;
    XSetTextProperty(display, window, &value, property);
    XFree(value.value);
}

// False when the window is not an X11 one.
bool setX11Caption(const char* title, const char* icon) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
        return false;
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
    return true;
}
#endif

} // namespace

void setWindowCaption(const char* title, const char* icon,
                      void (*sdlSetCaption)(const char*, const char*)) {
#if defined(__linux__)
    if (captionReachesPulse() && setX11Caption(title, icon))
        return;
#endif
    sdlSetCaption(title, icon);
}
