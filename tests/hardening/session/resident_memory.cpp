#include "resident_memory.h"

#include <fstream>
#include <malloc.h>
#include <unistd.h>

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKb() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}
