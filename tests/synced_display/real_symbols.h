// The real functions behind the double: the C library's dlsym and libGL's GLX entry points.
#pragma once

// dlsym as the C library has it, for lookups the double does not answer itself.
extern "C" void* (*realDlsym)(void*, const char*);

// Sets realDlsym once; safe to call again.
void findRealDlsym();

// A function of the real libGL by name, or null.
void* realGlxFunction(const char* name);

// strcmp's answer to "equal?", without calling the C library: dlsym is asked for names
// while a sanitizer's runtime starts, before its own strcmp can be called.
bool sameName(const char* a, const char* b);
