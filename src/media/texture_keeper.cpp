#include "media/texture_keeper.h"

#include <algorithm>

#if !defined(__EMSCRIPTEN__)

namespace {

// The names loadTexture made that may still be alive: those deleted since are dropped at
// every new one, so the list stays as short as the textures alive.
std::vector<GLuint> made;

void dropDeleted() {
    made.erase(std::remove_if(made.begin(), made.end(),
                              [](GLuint name) { return glIsTexture(name) != GL_TRUE; }),
               made.end());
}

const int RgbaBytes = 4;

} // namespace

void noteTextureMade(GLuint name) {
    dropDeleted();
    made.push_back(name);
}

void KeptTextures::keep() {
    dropDeleted();
    kept.clear();
    for (GLuint name : made) {
        Kept texture{};
        texture.name = name;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT,
                                 &texture.internalFormat);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture.height);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &texture.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &texture.magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &texture.wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &texture.wrapT);
        texture.pixels.resize(static_cast<std::size_t>(texture.width) * texture.height * RgbaBytes);
        if (!texture.pixels.empty())
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.pixels.data());
        kept.push_back(std::move(texture));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void KeptTextures::restore() {
    for (const Kept& texture : kept) {
        if (glIsTexture(texture.name) == GL_TRUE)
            continue; // the context is the same one
        // Binding a name the new context has not handed out makes it, under that name.
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.magFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texture.wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texture.wrapT);
        glTexImage2D(GL_TEXTURE_2D, 0, texture.internalFormat, texture.width, texture.height, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels.empty() ? nullptr : texture.pixels.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    kept.clear();
}

#else

// A browser's context lives as long as the page: nothing to keep (and WebGL cannot read a
// texture back).

void noteTextureMade(GLuint) {}

void KeptTextures::keep() {}

void KeptTextures::restore() {}

#endif
