/*
 * Plays the part of a GLX driver with swap control: it holds each buffer swap for the simulated
 * refresh, logs it and then passes it to the real library. The three swap-control extensions all
 * set one process-wide interval, which the swap and the query functions read back. Programs reach
 * these functions either by linking to the exported symbols or through the name table at the end.
 */
#include "glx_double.h"

#include "real_symbols.h"
#include "refresh.h"
#include "swap_log.h"

#include <GL/glx.h>
#include <cstdlib>
#include <string>

namespace {

// What Mesa's drivers list on a desktop; ZORVAN_SYNCED_EXTENSIONS names others (a driver
// with fewer), space-separated.
const char DefaultExtensions[] = "GLX_EXT_swap_control GLX_MESA_swap_control GLX_SGI_swap_control";
const int GlxSwapIntervalExt = 0x20F1;    // GLX_SWAP_INTERVAL_EXT
const int GlxMaxSwapIntervalExt = 0x20F2; // GLX_MAX_SWAP_INTERVAL_EXT
const int MaxSwapInterval = 8;

// Drivers sync every swap to the refresh until the program asks otherwise;
// ZORVAN_SYNCED_INTERVAL=0 makes a display whose swaps never wait, as Xvfb's.
const int DriverSwapInterval = 1;

// The environment is read once, at the first call; after that only setInterval changes the value.
// Text that is not a number gives 0.
int& currentInterval() {
    static int current = [] {
        const char* set = std::getenv("ZORVAN_SYNCED_INTERVAL");
        return set != nullptr ? std::atoi(set) : DriverSwapInterval;
    }();
    return current;
}

const char* advertised() {
    const char* named = std::getenv("ZORVAN_SYNCED_EXTENSIONS");
    return named != nullptr ? named : DefaultExtensions;
}

// The spaces around both strings make this a whole-word match. Without them GLX_EXT_swap_control
// would be found inside GLX_EXT_swap_control_tear and never be added to the list.
bool hasWord(const std::string& words, const std::string& word) {
    const std::string padded = " " + words + " ";
    return padded.find(" " + word + " ") != std::string::npos;
}

void setInterval(const char* call, long value) {
    currentInterval() = static_cast<int>(value);
    logInterval(call, value, "ok");
}

// Each caller keeps the result in a static, so a name is looked up only once, on first use.
template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(realGlxFunction(name));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static auto swap = real<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    // Read once, so that the wait and the log entry agree even if the interval changes during the
    // wait.
    const int interval = currentInterval();
    waitForRefresh(interval);
    logSwap(monotonicNs(), interval); // as the clock reads once the wait is over
    swap(display, drawable);
}

// The real list with the swap-control extensions this display's driver has.
__attribute__((visibility("default"))) const char* glXQueryExtensionsString(Display* display,
                                                                            int screen) {
    static auto query = real<const char* (*)(Display*, int)>("glXQueryExtensionsString");
    static std::string* extensions = new std::string; // never freed: callers keep the pointer
    // The list is rebuilt from the driver's answer on every call, so repeated calls do not pile up
    // names. A null answer counts as an empty list.
    const char* own = query(display, screen);
    *extensions = own != nullptr ? own : "";
    std::string names = advertised();
    for (std::size_t at = 0; at < names.size();) {
        // At the last word find returns npos, and min turns that into the string's length. With "A
        // B" the words end at 1 and 3, and at becomes 2 and then 4, which ends the loop. Doubled
        // spaces give empty names, which are skipped.
        const std::size_t end = std::min(names.find(' ', at), names.size());
        const std::string name = names.substr(at, end - at);
        if (!name.empty() && !hasWord(*extensions, name))
            *extensions += (extensions->empty() ? "" : " ") + name;
        at = end + 1;
    }
    return extensions->c_str();
}

__attribute__((visibility("default"))) void glXQueryDrawable(Display* display, GLXDrawable drawable,
                                                             int attribute, unsigned* value) {
    static auto query = real<void (*)(Display*, GLXDrawable, int, unsigned*)>("glXQueryDrawable");
    // The real driver never hears of an interval set here, so both swap attributes are answered
    // from this double's own state. Other attributes go through to the driver.
    if (attribute == GlxSwapIntervalExt)
        *value = static_cast<unsigned>(currentInterval());
    else if (attribute == GlxMaxSwapIntervalExt)
        *value = MaxSwapInterval;
    else
        query(display, drawable, attribute, value);
}

// GLX_EXT_swap_control: any interval from 0; a negative one is refused.
__attribute__((visibility("default"))) void glXSwapIntervalEXT(Display*, GLXDrawable,
                                                               int interval) {
    // This call returns nothing, so a refusal shows only in the log; the interval stays as it was.
    if (interval < 0)
        logInterval("glXSwapIntervalEXT", interval, "refused");
    else
        setInterval("glXSwapIntervalEXT", interval);
}

// GLX_MESA_swap_control: any interval from 0.
__attribute__((visibility("default"))) int glXSwapIntervalMESA(unsigned interval) {
    // The argument is unsigned and 0 is accepted, so this call can turn waiting off, which the SGI
    // one cannot.
    setInterval("glXSwapIntervalMESA", interval);
    return 0;
}

__attribute__((visibility("default"))) int glXGetSwapIntervalMESA() {
    return currentInterval();
}

// GLX_SGI_swap_control: 0 and below are refused (GLX_BAD_VALUE), the interval kept.
__attribute__((visibility("default"))) int glXSwapIntervalSGI(int interval) {
    // The refused value is still logged, so the log shows what the program tried as well as what
    // took effect.
    if (interval <= 0) {
        logInterval("glXSwapIntervalSGI", interval, "refused");
        return GLX_BAD_VALUE;
    }
    setInterval("glXSwapIntervalSGI", interval);
    return 0;
}

} // extern "C"

// Finds a function by name for the lookup hooks; null sends the caller on to the real library. A
// GLX function added above needs an entry here as well, or programs that look it up by name will
// get libGL's.
void* ownGlxFunction(const char* name) {
    struct Entry {
        const char* name;
        void* function;
    };
    static const Entry own[] = {
        {"glXSwapBuffers", reinterpret_cast<void*>(glXSwapBuffers)},
        {"glXQueryExtensionsString", reinterpret_cast<void*>(glXQueryExtensionsString)},
        {"glXQueryDrawable", reinterpret_cast<void*>(glXQueryDrawable)},
        {"glXSwapIntervalEXT", reinterpret_cast<void*>(glXSwapIntervalEXT)},
        {"glXSwapIntervalMESA", reinterpret_cast<void*>(glXSwapIntervalMESA)},
        {"glXGetSwapIntervalMESA", reinterpret_cast<void*>(glXGetSwapIntervalMESA)},
        {"glXSwapIntervalSGI", reinterpret_cast<void*>(glXSwapIntervalSGI)},
    };
    for (const Entry& entry : own) {
        if (sameName(entry.name, name))
            return entry.function;
    }
    return nullptr;
}
