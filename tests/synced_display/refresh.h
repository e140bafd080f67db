// The display's refresh: 60 a second, counted from CLOCK_MONOTONIC's zero.
#pragma once

// Sleeps until the refresh at which a swap made now goes out, when each swap must wait
// for `interval` refreshes after the previous one (as a swap interval does). Interval 0
// does not wait.
void waitForRefresh(int interval);

// CLOCK_MONOTONIC in ns, the clock of the refreshes (and of Python's time.monotonic_ns).
long long monotonicNs();
