#include "platform/desktop.h"

#include <SDL.h>
#include <algorithm>

#if defined(_WIN32)
#include <SDL_syswm.h>
#include <windows.h>
#elif defined(__linux__)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

#if defined(__linux__) || defined(_WIN32)
// The game's window as the system knows it; false before it exists.
bool windowInfo(SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetVideoSurface() != nullptr && SDL_GetWMInfo(&info) == 1;
}
#endif

#if defined(__linux__)
// The window the window manager sees: classic SDL's outer window; sdl12-compat has one.
Window managedWindow(const SDL_SysWMinfo& info) {
    return info.info.x11.wmwindow != 0 ? info.info.x11.wmwindow : info.info.x11.window;
}

// Up to count 32-bit values of a CARDINAL property (Xlib hands them out as longs).
int cardinals(Display* display, Window window, const char* name, long* values, int count) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, True);
    if (property == None ||
        XGetWindowProperty(display, window, property, 0, count, False, XA_CARDINAL, &type, &format,
                           &items, &left, &data) != Success)
        return 0;
    int got = 0;
    if (type == XA_CARDINAL && format == 32) {
        const long* read = reinterpret_cast<const long*>(data);
        for (; got < count && got < static_cast<int>(items); ++got)
            values[got] = read[got];
    }
    if (data != nullptr)
        XFree(data);
    return got;
}

// Whether a window manager runs: EWMH managers name their check window on the root.
bool windowManagerRuns(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const bool found =
        check != None &&
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                           &type, &format, &items, &left, &data) == Success &&
        type != None;
    if (data != nullptr)
        XFree(data);
    return found;
}

// A connection of our own for a few reads: SDL's own stays SDL's.
struct OwnDisplay {
    Display* display = XOpenDisplay(nullptr);
    ~OwnDisplay() {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};
#endif

} // namespace

bool desktopWorkArea(DesktopArea& area) {
#if defined(_WIN32)
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        return false;
    area.width = work.right - work.left;
    area.height = work.bottom - work.top;
    return area.width > 0 && area.height > 0;
#elif defined(__linux__)
    OwnDisplay own;
    if (own.display == nullptr)
        return false;
    // x, y, width and height of the first desktop's work area.
    long values[4];
    if (cardinals(own.display, DefaultRootWindow(own.display), "_NET_WORKAREA", values, 4) < 4)
        return false;
    area.width = static_cast<int>(values[2]);
    area.height = static_cast<int>(values[3]);
    return area.width > 0 && area.height > 0;
#else
    (void)area;
    return false;
#endif
}

DesktopArea windowFrame() {
    DesktopArea frame;
#if defined(_WIN32)
    SDL_SysWMinfo info;
    if (!windowInfo(info) || info.window == nullptr)
        return frame;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(info.window, GWL_STYLE));
    const DWORD extended = static_cast<DWORD>(GetWindowLongA(info.window, GWL_EXSTYLE));
    RECT rect{0, 0, 0, 0};
    if (AdjustWindowRectEx(&rect, style, FALSE, extended)) {
        frame.width = rect.right - rect.left;
        frame.height = rect.bottom - rect.top;
    }
#elif defined(__linux__)
    SDL_SysWMinfo info;
    if (!windowInfo(info) || info.subsystem != SDL_SYSWM_X11 || managedWindow(info) == 0)
        return frame;
    OwnDisplay own;
    // left, right, top and bottom, as the window manager framed the window.
    long values[4];
    if (own.display != nullptr &&
        cardinals(own.display, managedWindow(info), "_NET_FRAME_EXTENTS", values, 4) == 4) {
        frame.width = static_cast<int>(values[0] + values[1]);
        frame.height = static_cast<int>(values[2] + values[3]);
    }
#endif
    return frame;
}

double displayPixelsPerUnit() {
#if defined(_WIN32)
    // The system's pixels per inch against Windows' 96 at 100 %; the game's manifest says
    // it is aware of the scale, so Windows reports the real one and stretches nothing.
    const int StandardPixelsPerInch = 96;
    HDC screen = GetDC(nullptr);
    const int perInch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return perInch > 0 ? static_cast<double>(perInch) / StandardPixelsPerInch : 1.0;
#else
    return 1.0;
#endif
}

void keepWindowOnScreen() {
#if defined(__linux__)
    SDL_SysWMinfo info;
    const Window window =
        windowInfo(info) && info.subsystem == SDL_SYSWM_X11 ? managedWindow(info) : 0;
    if (window == 0)
        return;
    OwnDisplay own;
    if (own.display == nullptr || windowManagerRuns(own.display))
        return; // it keeps windows on the screen itself
    const Window root = DefaultRootWindow(own.display);
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(own.display, window, &attributes) ||
        !XTranslateCoordinates(own.display, window, root, 0, 0, &x, &y, &child))
        return;
    const int screenWidth = DisplayWidth(own.display, DefaultScreen(own.display));
    const int screenHeight = DisplayHeight(own.display, DefaultScreen(own.display));
    const int fitX = std::max(0, std::min(x, screenWidth - attributes.width));
    const int fitY = std::max(0, std::min(y, screenHeight - attributes.height));
    if (fitX != x || fitY != y) {
        XMoveWindow(own.display, window, fitX, fitY);
        XSync(own.display, False);
    }
#endif
}
