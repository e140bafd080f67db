#pragma once

// The process's resident set now, in KB (from /proc/self/statm); 0 when unknown.
long residentKb();
// Bytes of the C heap handed out and not yet freed, in KB.
long heapInUseKb();
