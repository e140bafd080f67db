// SDL_Quit, wrapped at link time (CMakeLists.txt): whatever uses SDL's audio from a thread
// of its own is stopped before SDL closes what it uses.
#pragma once

// stop runs first at every SDL_Quit from now on, on the thread that calls SDL_Quit. The
// sound device hands over its own when it starts. It returns false when SDL's audio is
// still in a call that did not return in time (it waits for a frozen sound server): SDL
// is then closed without its audio, which is left to the process's end.
void stopBeforeSdlQuit(bool (*stop)());
