#pragma once
#include <cstdint>

// Monotonic clock, nanoseconds.
std::int64_t monotonicNs();
// CPU time of the calling thread, nanoseconds.
std::int64_t threadCpuNs();
// User + system CPU time of the whole process (every thread), seconds.
double processCpuSeconds();
// Largest resident set the process has had, KB.
long peakRssKb();
// Resident set now, KB.
long currentRssKb();
// Bytes of the C heap handed out by malloc and not yet freed, KB (not what the heap holds
// on to: a freed block stays resident until the heap can give it back).
long heapInUseKb();
// Milliseconds since the process was started: measured from ZORVAN_BENCH_EXEC_US (wall
// clock microseconds, set by bench/run.sh just before the exec) when it is set, else from
// the start time the kernel keeps (10 ms steps).
double msSinceExec();
