// The window's caption, set so that it never reaches the sound driver where that is unsafe.
#pragma once

// Sets the caption through sdlSetCaption (SDL_WM_SetCaption itself), except where classic
// SDL 1.2 would hand it on to its PulseAudio driver: there it is written to the X11
// window directly. Only the thread that owns the window calls this.
void setWindowCaption(const char* title, const char* icon,
                      void (*sdlSetCaption)(const char*, const char*));
