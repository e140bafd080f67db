#pragma once
#include <GL/gl.h>

// Draws the whole texture upright in the rectangle (0, 0) to (right, bottom).
void drawPictureQuad(GLuint texture, int right, int bottom);
