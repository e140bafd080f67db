// Linked into every binary of a sanitizer build, and into no other.
#include <dlfcn.h>

// Leaks LeakSanitizer finds in third-party libraries at exit, never in our code.
extern "C" const char* __lsan_default_suppressions() {
    // Xlib keeps the visual list and the atom names that SDL's X11 video and GLX ask
    // for, and never frees some of them.
    return "leak:libX11.so\n"
           // On sdl12-compat: SDL2 keeps its hint and video bookkeeping, and D-Bus its
           // connection buffer, past SDL_Quit.
           "leak:libSDL2-2.0.so\n"
           "leak:libdbus-1.so\n"
           // libpulse keeps a few small blocks of a connection to a sound server that went
           // away and came back (the game's device is closed and opened again).
           "leak:libpulse.so\n";
}

// GCC 12's sanitizer runtime takes a dynamic TLS block (Mesa's, say) that happens to start
// 16 bytes into a page for one with glibc 2.19's header, and reads the two words before
// it as that block's bounds: the leak check at exit then crashes ("Tracer caught signal
// 11", status 1) now and then, more often on a busy machine. Without the interception
// those blocks are still heap blocks the check follows from each thread's TLS.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// Leave stderr to the game's own lines: the tests read it.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// Mesa unloads its driver when the display closes. Whatever the driver still holds in
// its own globals then looks leaked, with a stack into an unloaded module that no
// suppression can name. Keeping the driver loaded for the whole run keeps it reachable.
__attribute__((constructor)) static void keepMesaDriverLoaded() {
#ifdef MESA_DRI_DRIVER
    dlopen(MESA_DRI_DRIVER, RTLD_LAZY | RTLD_NODELETE);
#endif
}
