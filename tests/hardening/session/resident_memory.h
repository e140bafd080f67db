#pragma once

// The process's resident set now, in KB (from /proc/self/statm); 0 when unknown.
long residentKb();
// Bytes of the C heap handed out and not yet freed, in KB.
long heapInUseKb();
// False where resident memory says little about the game's own: under AddressSanitizer,
// which holds freed memory back (its quarantine), and under valgrind, whose translations
// of the driver's generated code grow with every new shader.
bool residentMemoryTells();
