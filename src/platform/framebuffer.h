// An offscreen picture the game draws into, put on the window at every frame: OpenGL's
// framebuffer objects (core since 3.0, an extension before).
#pragma once
#include <GL/gl.h>

struct OffscreenPicture {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

// Finds the driver's framebuffer calls in the current context; false when it has none
// (then the game draws straight onto the window).
bool loadFramebufferCalls();

// A picture of width by height, cleared to black and left bound for drawing. False when
// the driver cannot make it (nothing is left behind).
bool makeOffscreenPicture(OffscreenPicture& picture, int width, int height);
void releaseOffscreenPicture(OffscreenPicture& picture);

// What the game's drawing goes into: the picture, or the window (null).
void drawInto(const OffscreenPicture* picture);

// Copies the whole of from into the box (x, y from the bottom left; width by height) of to,
// or of the window when to is null; scaled smoothly when the sizes differ.
void copyPicture(const OffscreenPicture& from, const OffscreenPicture* to, int x, int y, int width,
                 int height);
