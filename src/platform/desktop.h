// What the desktop offers a window, where each system says it: its work area, the frame
// it puts around a window and its display scale.
#pragma once
#include <string>

struct DesktopArea {
    int width = 0;
    int height = 0;
};

// The desktop's work area (the screen less its panels and task bar); false when the
// desktop does not say (no window manager), and the screen's size is all there is.
bool desktopWorkArea(DesktopArea& area);

// How much the window's frame (title bar, borders) adds to its size, as far as the
// system tells: nothing before the window is framed, or without a window manager.
DesktopArea windowFrame();

// Pixels to the desktop's unit: 1 at 100 %, 2 where the display is scaled to 200 %
// (Windows; elsewhere 1).
double displayPixelsPerUnit();

// After the window's size changed: with no window manager to place it (an X server on its
// own, a kiosk), a window that now goes past the screen's edges (sdl12-compat leaves a
// window where it was, a full screen too) is moved back onto it. Nothing elsewhere.
void keepWindowOnScreen();
