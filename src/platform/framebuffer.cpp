/*
 * Draws into textures instead of the window, through framebuffer functions looked up at run time.
 * loadFramebufferCalls fills the shared table gl from the current context, and must have returned
 * true before a picture is made, released or copied. A finished picture is chosen as the target
 * with drawInto and reaches another picture or the window through copyPicture.
 */
#include "platform/framebuffer.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

#include <GL/glext.h>

namespace {

struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC gen = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC remove = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC attach = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC status = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blit = nullptr;
};

FramebufferCalls gl;

// A whole word of the driver's extension list.
bool hasExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::size_t length = std::strlen(name);
    for (const char* at = list; at != nullptr && (at = std::strstr(at, name)) != nullptr;
         at += length) {
        // A plain search would also find the name at the start or in the middle of a longer one,
        // so both its neighbours must be a space or an end of the list.
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

bool versionAtLeast3() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi stops at the first dot, so "4.6.0" gives 4; a string that starts with letters gives 0.
    return version != nullptr && std::atoi(version) >= 3;
}

template <typename Call> void find(Call& call, const char* name, const char* suffix) {
    char full[64];
    SDL_snprintf(full, sizeof full, "%s%s", name, suffix);
    call = reinterpret_cast<Call>(SDL_GL_GetProcAddress(full));
}

} // namespace

bool loadFramebufferCalls() {
    // A name alone proves nothing (GLX hands out an entry for any name): the driver must
    // say it has them.
    const char* suffix = nullptr;
    // The core and ARB functions share names without a suffix. The EXT ones have the blit in an
    // extension of its own, so both are asked for.
    if (versionAtLeast3() || hasExtension("GL_ARB_framebuffer_object"))
        suffix = "";
    else if (hasExtension("GL_EXT_framebuffer_object") && hasExtension("GL_EXT_framebuffer_blit"))
        suffix = "EXT";
    // Cleared before the test, so a failed load keeps no pointers from an earlier context and
    // drawInto does nothing.
    gl = FramebufferCalls();
    if (suffix == nullptr)
        return false;
    find(gl.gen, "glGenFramebuffers", suffix);
    find(gl.remove, "glDeleteFramebuffers", suffix);
    find(gl.bind, "glBindFramebuffer", suffix);
    find(gl.attach, "glFramebufferTexture2D", suffix);
    find(gl.status, "glCheckFramebufferStatus", suffix);
    find(gl.blit, "glBlitFramebuffer", suffix);
    return gl.gen != nullptr && gl.remove != nullptr && gl.bind != nullptr &&
           gl.attach != nullptr && gl.status != nullptr && gl.blit != nullptr;
}

bool makeOffscreenPicture(OffscreenPicture& picture, int width, int height) {
    // Old names are overwritten, not deleted: a picture in use has to be released first.
    picture = OffscreenPicture();
    glGenTextures(1, &picture.texture);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.gen(1, &picture.framebuffer);
    gl.bind(GL_FRAMEBUFFER, picture.framebuffer);
    gl.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    picture.width = width;
    picture.height = height;
    if (gl.status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        releaseOffscreenPicture(picture);
        return false;
    }
    // On success the new picture stays bound with the viewport at its size; going back to the
    // window takes drawInto(nullptr) and a viewport of the caller's own.
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void releaseOffscreenPicture(OffscreenPicture& picture) {
    gl.bind(GL_FRAMEBUFFER, 0);
    if (picture.framebuffer != 0)
        gl.remove(1, &picture.framebuffer);
    if (picture.texture != 0)
        glDeleteTextures(1, &picture.texture);
    // Zeroed names make a second release skip both deletions.
    picture = OffscreenPicture();
}

void drawInto(const OffscreenPicture* picture) {
    if (gl.bind != nullptr)
        gl.bind(GL_FRAMEBUFFER, picture != nullptr ? picture->framebuffer : 0);
}

void copyPicture(const OffscreenPicture& from, const OffscreenPicture* to, int x, int y, int width,
                 int height) {
    // Reading and drawing are bound apart here and stay so; the next drawInto sets both again.
    gl.bind(GL_READ_FRAMEBUFFER, from.framebuffer);
    gl.bind(GL_DRAW_FRAMEBUFFER, to != nullptr ? to->framebuffer : 0);
    // At equal size each pixel lands on one pixel and is copied exactly; 320x200 to 640x400 is
    // smoothed instead.
    const bool sameSize = width == from.width && height == from.height;
    gl.blit(0, 0, from.width, from.height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
            sameSize ? GL_NEAREST : GL_LINEAR);
}
