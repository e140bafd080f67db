// The display's refresh: 60 a second, counted from CLOCK_MONOTONIC's zero.
#pragma once

// Sleeps until the refresh at which a swap made now goes out, when each swap must wait
// for `interval` refreshes after the previous one (as a swap interval does); returns that
// refresh's time in ns. Interval 0 does not wait and returns the time now.
long long waitForRefresh(int interval);
