// SDL finds GLX through lookups, never by linking: dlsym on the libGL it opened for
// glXGetProcAddressARB (classic SDL 1.2, and SDL2 under sdl12-compat), then
// glXGetProcAddressARB for every other GLX function. Both lookups hand out this double's
// functions for the names it answers and the real ones for the rest.
#include "glx_double.h"
#include "real_symbols.h"

#include <GL/glx.h>

namespace {

using GlxFunction = void (*)();

GlxFunction realGetProcAddress(const GLubyte* name) {
    static auto lookUp =
        reinterpret_cast<GlxFunction (*)(const GLubyte*)>(realGlxFunction("glXGetProcAddressARB"));
    return lookUp == nullptr ? nullptr : lookUp(name);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) GlxFunction glXGetProcAddressARB(const GLubyte* name) {
    void* own = ownGlxFunction(reinterpret_cast<const char*>(name));
    return own != nullptr ? reinterpret_cast<GlxFunction>(own) : realGetProcAddress(name);
}

__attribute__((visibility("default"))) GlxFunction glXGetProcAddress(const GLubyte* name) {
    return glXGetProcAddressARB(name);
}

// The double's answer to dlsym(handle, name), or null to leave it to the real dlsym.
__attribute__((visibility("hidden"))) void* ownSymbol(void*, const char* name) {
    findRealDlsym();
    if (name == nullptr)
        return nullptr;
    if (sameName(name, "glXGetProcAddressARB"))
        return reinterpret_cast<void*>(glXGetProcAddressARB);
    if (sameName(name, "glXGetProcAddress"))
        return reinterpret_cast<void*>(glXGetProcAddress);
    return ownGlxFunction(name);
}

} // extern "C"

// dlsym itself. dlsym(RTLD_NEXT, ...) searches the objects after its caller, which it
// knows from its return address: a wrapper that called the real dlsym would make every
// such lookup (the sanitizers' own, for one) start after this library instead. So this
// one jumps to the real dlsym with the caller's return address still in place.
#if defined(__x86_64__)
__asm__(".text\n"
        ".globl dlsym\n"
        ".type dlsym, @function\n"
        "dlsym:\n"
        "    pushq %rdi\n"
        "    pushq %rsi\n"
        "    subq $8, %rsp\n" // the stack 16-byte aligned for the call
        "    call ownSymbol\n"
        "    addq $8, %rsp\n"
        "    popq %rsi\n"
        "    popq %rdi\n"
        "    testq %rax, %rax\n"
        "    jz 1f\n"
        "    ret\n"
        "1:  jmpq *realDlsym(%rip)\n"
        ".size dlsym, .-dlsym\n");
#else
#error "the synced-display double's dlsym is written for x86-64"
#endif
