#pragma once
#include <GL/gl.h>
#include <string>

// Reads the picture at path into a new OpenGL texture of its own size, laid out as
// format (GL_RGB or GL_RGBA) and left bound. A missing or unreadable picture ends the
// process with message and status 3.
GLuint loadTexture(const std::string& path, GLenum format, const std::string& message);
