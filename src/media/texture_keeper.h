// The textures the game has made, kept across a change of the window's mode: where the
// change makes a new OpenGL context (classic SDL 1.2 on Windows does when it goes full
// screen or back), every texture is made again, under its own name, from its pixels as
// they were read back from the old context. Nothing is read from disk again.
#pragma once
#include <GL/gl.h>
#include <vector>

// Called by loadTexture for every texture it makes.
void noteTextureMade(GLuint name);

class KeptTextures {
  public:
    // Reads every live texture back from the current context.
    void keep();
    // In the current context, makes each kept texture again that it does not have; then
    // lets the pixels go.
    void restore();

  private:
    struct Kept {
        GLuint name;
        GLint internalFormat, width, height;
        GLint minFilter, magFilter, wrapS, wrapT;
        std::vector<unsigned char> pixels; // RGBA, rows from the bottom as OpenGL keeps them
    };
    std::vector<Kept> kept;
};
