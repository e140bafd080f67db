/* png_dump OUT_DIR PICTURE...: decodes each picture with the Windows build's IMG_Load and
   writes OUT_DIR/N.rgba (its pixels as 8-bit R, G, B, A) and a line "N WIDTH HEIGHT" on
   OUT_DIR/list.txt, N counting from 0; a picture that does not decode gets "N failed". */
#include "SDL.h"
#include "SDL_image.h"

#include <stdio.h>
#include <string.h>

#undef main /* a console tool: no SDLmain, no redirection */

static int dumpOne(const char* path, const char* out_dir, int n, FILE* list) {
    SDL_Surface* surface = IMG_Load(path);
    if (surface == NULL || surface->format->BytesPerPixel != 4) {
        fprintf(list, "%d failed\n", n);
        return 0;
    }
    char name[1024];
    snprintf(name, sizeof name, "%s/%d.rgba", out_dir, n);
    FILE* out = fopen(name, "wb");
    if (out == NULL)
        return -1;
    for (int y = 0; y < surface->h; ++y)
        fwrite((const Uint8*)surface->pixels + y * surface->pitch, 4, surface->w, out);
    fclose(out);
    fprintf(list, "%d %d %d\n", n, surface->w, surface->h);
    SDL_FreeSurface(surface);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    char name[1024];
    snprintf(name, sizeof name, "%s/list.txt", argv[1]);
    FILE* list = fopen(name, "w");
    if (list == NULL)
        return 1;
    for (int i = 2; i < argc; ++i)
        if (dumpOne(argv[i], argv[1], i - 2, list) != 0)
            return 1;
    fclose(list);
    return 0;
}
