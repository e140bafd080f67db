// The window's caption, set so that it never reaches the audio driver where that is unsafe.
#pragma once

// SDL_WM_SetCaption is wrapped at link time (CMakeLists.txt). On classic SDL 1.2 (X11 and
// Windows) the caption is written to the window itself, beside SDL, once the window
// exists. Elsewhere (no window yet, another window system, sdl12-compat, the browser) it
// goes through SDL; where that hands it to the audio driver too (classic SDL 1.2), the
// sound device is held meanwhile, with the calls it hands over here when it starts (until
// then no other thread uses SDL's audio). hold waits for the device; letGo lets it go.
void holdSoundDeviceForCaptions(void (*hold)(), void (*letGo)());
