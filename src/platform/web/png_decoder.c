/* The picture decoder of the browser build. Emscripten's SDL_image decodes with
   stb_image, through three calls the module exports; its own stb_image reads every
   format stb_image knows, but the game hands SDL_image PNG files only (picture_file.cpp
   checks them first). The linker sends those calls here (--wrap), to a copy of
   stb_image, emscripten's own header, built with its PNG reader alone: the other
   readers never reach the page. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

stbi_uc* __wrap_stbi_load_from_memory(const stbi_uc* buffer, int length, int* x, int* y,
                                      int* channels, int wanted);
stbi_uc* __wrap_stbi_load(const char* path, int* x, int* y, int* channels, int wanted);
void __wrap_stbi_image_free(void* pixels);

stbi_uc* __wrap_stbi_load_from_memory(const stbi_uc* buffer, int length, int* x, int* y,
                                      int* channels, int wanted) {
    return stbi_load_from_memory(buffer, length, x, y, channels, wanted);
}

stbi_uc* __wrap_stbi_load(const char* path, int* x, int* y, int* channels, int wanted) {
    return stbi_load(path, x, y, channels, wanted);
}

void __wrap_stbi_image_free(void* pixels) {
    stbi_image_free(pixels);
}
