#pragma once
#include <SDL.h>
#include <vector>

// The keys that turn the fighter toward the nearest ball coming at him and give him the
// guard that covers its height; none when he already stands so, or no ball comes.
std::vector<SDLKey> parryKeys();
