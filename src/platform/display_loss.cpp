#include "platform/display_loss.h"

#if defined(__linux__)
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <csignal>
#endif

#if defined(__linux__)
namespace {

void (*whenLost)() = nullptr;
XErrorHandler otherErrors = nullptr;

int connectionBroken(Display*) {
    whenLost();
    return 0; // not reached
}

// Read at each error: the windows are SDL's, and a new video mode may replace them.
bool isGameWindow(XID resource) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (resource == 0 || SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
        return false;
    return resource == info.info.x11.window || resource == info.info.x11.wmwindow ||
           resource == info.info.x11.fswindow;
}

// The game never destroys its windows while it runs: one that has gone was destroyed with
// the game's connection (classic SDL 1.2 draws through a second one, which learns it so).
int protocolError(Display* display, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        isGameWindow(error->resourceid))
        whenLost();
    return otherErrors(display, error);
}

} // namespace
#endif

void onDisplayLost(void (*lost)()) {
#if defined(__linux__)
    whenLost = lost;
    // A write to a display that has gone raises SIGPIPE, which would end the game before
    // Xlib learns of the broken connection; ignored, the write fails and Xlib tells us.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(connectionBroken);
    XErrorHandler before = XSetErrorHandler(protocolError);
    if (before != protocolError)
        otherErrors = before;
#else
    (void)lost;
#endif
}
