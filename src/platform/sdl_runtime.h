// Which SDL 1.2 runtime the game runs on: the classic library, or sdl12-compat (SDL 1.2's
// interface over SDL2), which a player may have in its place.
#pragma once

// sdl12-compat numbers its versions from 1.2.50 on; the classic library ended at 1.2.15.
// (SDL2 alone proves nothing: SDL_mixer's MIDI libraries load it into every process.)
bool sdl12CompatRuntime();

// The game scales its picture itself: sdl12-compat's own OpenGL scaling (a framebuffer of
// its own, copied at every swap) is asked off unless the player set it. On a 2560 by 1440
// screen it cut the swaps from about 185 a second to 40. Before SDL starts.
void leaveScalingToTheGame();
