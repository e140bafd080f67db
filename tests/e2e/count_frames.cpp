// Counts the frames a window shows: every buffer swap draws the whole picture into the
// window, which the X server reports as damage, whether or not the picture changed (a
// still scene, a dead fighter lying alone). One line per frame, so that a test can tell
// that frames keep coming from the frames themselves, not from what they show:
//   ready                 once it listens
//   frame <ns>            a frame drawn, as CLOCK_MONOTONIC reads when it was reported
//   gone                  the window was destroyed (the program ended); then it exits
// usage: count_frames WINDOW (an id, as xdotool prints it: decimal or 0x...)
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

bool windowGone = false;

int noteGoneWindow(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        windowGone = true;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: count_frames WINDOW\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "count_frames: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "count_frames: the display has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(noteGoneWindow);
    XSelectInput(display, window, StructureNotifyMask);
    // One report per frame: after each, the damage is taken away so that the next drawing
    // reports again.
    Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    if (windowGone) {
        std::printf("gone\n");
        return 0;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damageEvent + XDamageNotify) {
            XDamageSubtract(display, damage, None, None);
            std::printf("frame %lld\n", monotonicNs());
        } else if (event.type == DestroyNotify) {
            std::printf("gone\n");
            return 0;
        }
        std::fflush(stdout);
    }
}
