// A lock that one thread may try without waiting while another waits for it asleep: the
// standard library's mutex where the build has a working one. The Windows build's
// compiler (mingw-w64's win32 thread model, which spares the game libwinpthread) has no
// std::mutex: there it is Windows' own slim lock, which tries and waits the same way. The
// browser build has one thread, and its std::mutex is a stub that never refuses.
#pragma once
#if defined(_WIN32)
#include <windows.h>
#elif !defined(__EMSCRIPTEN__)
#include <mutex>
#endif

#if defined(_WIN32)
struct Lock {
    SRWLOCK srw = SRWLOCK_INIT;
    bool try_lock() { return TryAcquireSRWLockExclusive(&srw) != 0; }
    void lock() { AcquireSRWLockExclusive(&srw); }
    void unlock() { ReleaseSRWLockExclusive(&srw); }
};
#elif defined(__EMSCRIPTEN__)
// One thread: the watch's passes (a timer or an event of the page) run only between the
// game's steps, so no one ever waits; a try still fails while the lock is held.
struct Lock {
    bool taken = false;
    bool try_lock() {
        if (taken)
            return false;
        taken = true;
        return true;
    }
    void lock() { taken = true; }
    void unlock() { taken = false; }
};
#else
using Lock = std::mutex;
#endif
