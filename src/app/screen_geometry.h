#pragma once

// Where the game's 640 by 480 picture goes on a window or a screen of another size.

// A rectangle in OpenGL's window coordinates: from the bottom left corner, in pixels.
struct PixelBox {
    int x, y, width, height;
};

bool operator==(const PixelBox& a, const PixelBox& b);

// The largest 4:3 box that fits a width by height surface, centred: black bars fill the
// rest, above and below or left and right.
PixelBox pictureBox(int width, int height);

// The window's size in pixels for a scale, on a display of pixelsPerUnit pixels to the
// desktop's unit (1 at 100 %, 2 at 200 %).
int scaledLength(int length, int scale, double pixelsPerUnit);

// The largest scale whose window and frame fit an area of the desktop (its work area: the
// screen less the panels), at least 1.
int largestScale(int areaWidth, int areaHeight, int frameWidth, int frameHeight,
                 double pixelsPerUnit);
