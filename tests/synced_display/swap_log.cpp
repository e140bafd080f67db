/*
 * Appends formatted event lines to a log file that is opened on the first event and stays open for
 * the life of the process.
 */
#include "swap_log.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int LineBytes = 160;

// The static keeps the first outcome, even -1 for an unset variable or a failed open, so later
// changes to the environment have no effect.
int logFile() {
    static int fd = [] {
        const char* path = std::getenv("ZORVAN_SYNCED_LOG");
        return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }();
    return fd;
}

// One write per line: O_APPEND keeps lines whole.
void writeLine(const char* line, int length) {
    if (logFile() >= 0 && length > 0)
        (void)!write(logFile(), line, static_cast<size_t>(length));
}

} // namespace

void logInterval(const char* call, long value, const char* result) {
    char line[LineBytes];
    writeLine(line, std::snprintf(line, sizeof line, "interval %s %ld %s\n", call, value, result));
}

void logSwap(long long monotonicNs, int interval) {
    char line[LineBytes];
    writeLine(line, std::snprintf(line, sizeof line, "swap %lld %d\n", monotonicNs, interval));
}
