/*
 * Takes memory figures from the kernel and the C allocator, and tells whether the resident one is
 * meaningful in this run.
 */
#include "resident_memory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    // statm counts pages, not bytes: with 4096-byte pages the factor is 4, so 500 pages give 2000
    // KB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKb() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

bool residentMemoryTells() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    // valgrind preloads its own helpers into the program it runs.
    const char* preload = std::getenv("LD_PRELOAD");
    return preload == nullptr || std::strstr(preload, "vgpreload") == nullptr;
#endif
}
