#include "refresh.h"

#include <cerrno>
#include <ctime>

namespace {

const long long NsPerSecond = 1000000000LL;
const long long RefreshesPerSecond = 60;

// Refresh n happens at the first whole ns at or after n / 60 s.
long long refreshNs(long long n) {
    return (n * NsPerSecond + RefreshesPerSecond - 1) / RefreshesPerSecond;
}

void sleepUntil(long long ns) {
    timespec at;
    at.tv_sec = static_cast<time_t>(ns / NsPerSecond);
    at.tv_nsec = static_cast<long>(ns % NsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

long long lastRefresh = -1; // the refresh the previous synced swap went out at

} // namespace

void waitForRefresh(int interval) {
    if (interval <= 0) {
        lastRefresh = -1;
        return;
    }
    const long long now = monotonicNs();
    // The next refresh after now, and no sooner than `interval` after the last swap.
    long long next = now * RefreshesPerSecond / NsPerSecond + 1;
    if (lastRefresh >= 0 && next < lastRefresh + interval)
        next = lastRefresh + interval;
    lastRefresh = next;
    sleepUntil(refreshNs(next));
}

long long monotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * NsPerSecond + now.tv_nsec;
}
