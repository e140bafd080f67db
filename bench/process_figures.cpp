/*
 * Takes readings of this process from the kernel and the C library: clocks, CPU time, resident
 * memory and heap. Every function reads afresh and stores nothing, so a caller that wants a
 * difference keeps the earlier value itself. msSinceExec() subtracts a start time from the time
 * now, and both must count from the same origin.
 */
#include "process_figures.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const double NsPerMs = 1e6;
const double UsPerMs = 1e3;

std::int64_t clockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Field 22 of /proc/self/stat: the start time in clock ticks since boot.
double kernelStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos)
        return -1;
    std::size_t pos = close + 2;
    // close + 2 is the first character of field 3, so 19 steps past a space lead to field 22.
    for (int field = 3; field < 22 && pos != std::string::npos; ++field)
        pos = text.find(' ', pos) + 1;
    const double ticks = std::strtod(text.c_str() + pos, nullptr);
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

std::int64_t monotonicNs() {
    return clockNs(CLOCK_MONOTONIC);
}

std::int64_t threadCpuNs() {
    return clockNs(CLOCK_THREAD_CPUTIME_ID);
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentRssKb() {
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    // statm counts pages: with 4096-byte pages, 500 resident pages give 2000 KB.
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

long heapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so
    // both are added.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

double msSinceExec() {
    const char* exec = std::getenv("ZORVAN_BENCH_EXEC_US");
    if (exec != nullptr && *exec != '\0') {
        const double nowUs = static_cast<double>(clockNs(CLOCK_REALTIME)) / UsPerMs;
        return (nowUs - std::strtod(exec, nullptr)) / UsPerMs;
    }
    // CLOCK_BOOTTIME goes on counting during suspend, as the kernel's start time does;
    // CLOCK_MONOTONIC would not.
    return static_cast<double>(clockNs(CLOCK_BOOTTIME)) / NsPerMs - kernelStartMs();
}
