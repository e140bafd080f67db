// Reports the top-level windows of DISPLAY as they are created, resized and mapped, one
// line each, so that a test can tell whether a program had opened its window before it
// exited:
//   ready                       once it listens
//   created <id> <w>x<h>
//   configured <id> <w>x<h>
//   mapped <id>
// Runs until it is killed.
#include <X11/Xlib.h>
#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "watch_windows: cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify)
            std::printf("created 0x%lx %dx%d\n", event.xcreatewindow.window,
                        event.xcreatewindow.width, event.xcreatewindow.height);
        else if (event.type == ConfigureNotify)
            std::printf("configured 0x%lx %dx%d\n", event.xconfigure.window, event.xconfigure.width,
                        event.xconfigure.height);
        else if (event.type == MapNotify)
            std::printf("mapped 0x%lx\n", event.xmap.window);
        std::fflush(stdout);
    }
}
