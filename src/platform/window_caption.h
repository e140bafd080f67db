// The window's caption, set so that it never reaches the audio driver where that is unsafe.
#pragma once

// Writes the caption to the window itself, beside SDL, on classic SDL 1.2 (X11 and
// Windows). False where it cannot (no window yet, another window system, sdl12-compat, the
// browser): the caption then goes through SDL_WM_SetCaption. Only the thread that owns the
// window calls this.
bool setCaptionBesideSdl(const char* title, const char* icon);

// Whether SDL_WM_SetCaption hands the caption to the audio driver as well (classic SDL
// 1.2 does), so that it must not meet the device being opened or closed.
bool sdlCaptionReachesAudioDriver();
