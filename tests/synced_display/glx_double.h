// The GLX calls of a driver whose display syncs swaps at 60 Hz, as the double answers them.
#pragma once

// This double's own function for a GLX name, or null for a name it leaves to libGL.
void* ownGlxFunction(const char* name);
