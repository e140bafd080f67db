#include "real_symbols.h"

#include <dlfcn.h>

extern "C" {
__attribute__((visibility("hidden"))) void* (*realDlsym)(void*, const char*) = nullptr;
}

namespace {

// glibc has given dlsym two versions; either one is the C library's own.
const char* const DlsymVersions[] = {"GLIBC_2.34", "GLIBC_2.2.5"};
const char LibGl[] = "libGL.so.1";

} // namespace

void findRealDlsym() {
    for (const char* version : DlsymVersions) {
        if (realDlsym != nullptr)
            return;
        realDlsym =
            reinterpret_cast<void* (*)(void*, const char*)>(dlvsym(RTLD_NEXT, "dlsym", version));
    }
}

void* realGlxFunction(const char* name) {
    findRealDlsym();
    // The game links libGL itself; SDL opens the same one by this name.
    static void* libGl = dlopen(LibGl, RTLD_LAZY | RTLD_GLOBAL);
    return libGl == nullptr ? nullptr : realDlsym(libGl, name);
}

bool sameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
