// The game's own calls that make and release textures, samples and streams come here
// first (the session is linked with -Wl,--wrap=...) and are counted on their way. The
// sound layer's functions are C++ ones: the linker knows them by their mangled names.
#include "handle_ledger.h"
#include "sound/fsound.h"

#include <GL/gl.h>
#include <cstdint>

namespace {

std::uintptr_t handle(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

} // namespace

extern "C" {

void __real_glGenTextures(GLsizei n, GLuint* names);
void __real_glDeleteTextures(GLsizei n, const GLuint* names);
FSOUND_SAMPLE* __real__Z18FSOUND_Sample_LoadiPKcjii(int index, const char* path, unsigned int mode,
                                                    int offset, int length);
void __real__Z18FSOUND_Sample_FreeP13FSOUND_SAMPLE(FSOUND_SAMPLE* sample);
FSOUND_STREAM* __real__Z18FSOUND_Stream_OpenPKcjii(const char* path, unsigned int mode, int offset,
                                                   int length);
bool __real__Z19FSOUND_Stream_CloseP13FSOUND_STREAM(FSOUND_STREAM* stream);

void __wrap_glGenTextures(GLsizei n, GLuint* names) {
    __real_glGenTextures(n, names);
    for (GLsizei i = 0; i < n; ++i)
        textures.make(names[i]);
}

void __wrap_glDeleteTextures(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i)
        textures.release(names[i]);
    __real_glDeleteTextures(n, names);
}

// FSOUND_Sample_Load
FSOUND_SAMPLE* __wrap__Z18FSOUND_Sample_LoadiPKcjii(int index, const char* path, unsigned int mode,
                                                    int offset, int length) {
    FSOUND_SAMPLE* sample = __real__Z18FSOUND_Sample_LoadiPKcjii(index, path, mode, offset, length);
    samples.make(handle(sample));
    return sample;
}

// FSOUND_Sample_Free
void __wrap__Z18FSOUND_Sample_FreeP13FSOUND_SAMPLE(FSOUND_SAMPLE* sample) {
    samples.release(handle(sample));
    __real__Z18FSOUND_Sample_FreeP13FSOUND_SAMPLE(sample);
}

// FSOUND_Stream_Open
FSOUND_STREAM* __wrap__Z18FSOUND_Stream_OpenPKcjii(const char* path, unsigned int mode, int offset,
                                                   int length) {
    FSOUND_STREAM* stream = __real__Z18FSOUND_Stream_OpenPKcjii(path, mode, offset, length);
    streams.make(handle(stream));
    return stream;
}

// FSOUND_Stream_Close
bool __wrap__Z19FSOUND_Stream_CloseP13FSOUND_STREAM(FSOUND_STREAM* stream) {
    streams.release(handle(stream));
    return __real__Z19FSOUND_Stream_CloseP13FSOUND_STREAM(stream);
}

} // extern "C"
