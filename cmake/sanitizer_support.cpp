// Linked into every binary of a sanitizer build, and into no other.
#include <dlfcn.h>

// Leaks LeakSanitizer finds in third-party libraries at exit, never in our code.
extern "C" const char* __lsan_default_suppressions() {
    // Xlib keeps the visual list and the atom names that SDL's X11 video and GLX ask
    // for, and never frees some of them.
    return "leak:libX11.so\n";
}

// Mesa unloads its driver when the display closes. Whatever the driver still holds in
// its own globals then looks leaked, with a stack into an unloaded module that no
// suppression can name. Keeping the driver loaded for the whole run keeps it reachable.
__attribute__((constructor)) static void keepMesaDriverLoaded() {
#ifdef MESA_DRI_DRIVER
    dlopen(MESA_DRI_DRIVER, RTLD_LAZY | RTLD_NODELETE);
#endif
}
