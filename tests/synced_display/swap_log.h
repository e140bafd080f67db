// What the double saw, one line per event, in the file named by ZORVAN_SYNCED_LOG (none
// when it is unset), written as it happens so that a killed game leaves it complete:
//   interval <call> <value> <result>    a swap-control call and what it answered
//   swap <ns> <interval>                a buffer swap, CLOCK_MONOTONIC once it was let through,
//                                       and the swap interval it was held for (0: not held)
#pragma once

void logInterval(const char* call, long value, const char* result);
void logSwap(long long monotonicNs, int interval);
