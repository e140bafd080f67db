#pragma once
#include <GL/gl.h>
#include <SDL.h>
#include <vector>

// False for a surface no pixel can be read from safely: no pixels, no size, a pixel
// format that SDL_image made up from a damaged header, rows shorter than the width.
bool surfaceReadable(const SDL_Surface* surface);

// The surface's pixels laid out as OpenGL reads format (GL_RGB or GL_RGBA): bytes R, G, B
// (, A) in this order, rows top first, each padded to 4 bytes. Returns the surface's own
// pixels when they already are, else converts them into scratch and returns that.
const void* texturePixels(SDL_Surface* surface, GLenum format, std::vector<Uint8>& scratch);
