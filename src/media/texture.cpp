/*
 * Turns a picture file into a bound OpenGL texture: the decoded surface is checked, its pixels are
 * put in the order the upload expects, and the surface is freed once OpenGL has its own copy.
 */
#include "media/texture.h"

#include "core/failure.h"
#include "media/picture_file.h"
#include "media/texture_keeper.h"
#include "media/texture_pixels.h"

#include <SDL.h>
#include <vector>

GLuint loadTexture(const std::string& path, GLenum format, const std::string& message) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    noteTextureMade(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Only level 0 is uploaded, and the default minifying filter wants mipmaps, without which the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    SDL_Surface* surface = decodePicture(path);
    if (surface == nullptr)
        fail(message, ExitPictureFailed, aboutFile(path));
    // A picture the driver cannot hold would leave an empty texture behind.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!surfaceReadable(surface) ||
        (maxSize > 0 && (surface->w > maxSize || surface->h > maxSize)))
        fail(message, ExitPictureFailed, aboutFile(path));

    std::vector<Uint8> scratch;
    const void* pixels = texturePixels(surface, format, scratch);
    glTexImage2D(GL_TEXTURE_2D, 0, format, surface->w, surface->h, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    // pixels may point into the surface itself, so it can go only after the upload.
    SDL_FreeSurface(surface);
    return name;
}
