/*
 * Decodes a PNG from an SDL stream into a 32-bit surface that the caller must free. Loading by
 * name goes through the stream loader, which checks the signature, rewinds and hands over to the
 * libpng decoder. Failure gives NULL, and errors raised inside libpng jump back to one clean-up
 * point in the decoder.
 */
#include "SDL_image.h"

#include <png.h>
#include <stdlib.h>

static const int PngSignatureBytes = 8;

static void readFromRW(png_structp png, png_bytep out, png_size_t count) {
    SDL_RWops* src = (SDL_RWops*)png_get_io_ptr(png);
    if (SDL_RWread(src, out, 1, (int)count) != (int)count)
        png_error(png, "file ends early");
}

/* Every kind of PNG (palette, grey, 16-bit, with or without transparency) comes out as
   8-bit R, G, B, A: the game turns any surface into its texture's layout anyway. */
static void askForRgba(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    /* Only pictures with no transparency at all need an opaque fourth byte added; png_set_expand
       already turns a tRNS chunk into alpha. */
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

static SDL_Surface* decode(SDL_RWops* src) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    /* Both are set after setjmp and read after a longjmp, where a plain local's value would be
       indeterminate. Starting at NULL makes the clean-up harmless for errors that come before they
       are set. */
    SDL_Surface* volatile surface = NULL;
    png_bytep* volatile rows = NULL;
    if (info == NULL) {
        png_destroy_read_struct(&png, NULL, NULL);
        SDL_SetError("Out of memory");
        return NULL;
    }
    if (setjmp(png_jmpbuf(png))) {
        free(rows);
        SDL_FreeSurface(surface);
        png_destroy_read_struct(&png, &info, NULL);
        SDL_SetError("Error reading the PNG file");
        return NULL;
    }
    png_set_read_fn(png, src, readFromRW);
    png_read_info(png, info);
    askForRgba(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != width * 4)
        png_error(png, "unexpected row layout");
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, (int)width, (int)height, 32, 0x000000FF,
                                   0x0000FF00, 0x00FF0000, 0xFF000000);
    /* malloc(0) may return NULL, which the check below would take for lack of memory. */
    rows = (png_bytep*)malloc(sizeof(png_bytep) * (height ? height : 1));
    if (surface == NULL || rows == NULL)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = (png_bytep)surface->pixels + (size_t)y * surface->pitch;
    png_read_image(png, rows);
    png_read_end(png, NULL);
    free(rows);
    png_destroy_read_struct(&png, &info, NULL);
    return surface;
}

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
    if (src == NULL)
        return NULL;
    SDL_Surface* surface = NULL;
    png_byte signature[8];
    const int start = SDL_RWtell(src);
    if (SDL_RWread(src, signature, 1, PngSignatureBytes) == PngSignatureBytes &&
        png_sig_cmp(signature, 0, PngSignatureBytes) == 0) {
        /* png_read_info reads the signature again, so the stream goes back to where the picture
           began, which need not be offset 0. */
        SDL_RWseek(src, start, RW_SEEK_SET);
        surface = decode(src);
    } else {
        SDL_SetError("Unsupported image format");
    }
    if (freesrc)
        SDL_RWclose(src);
    return surface;
}

SDL_Surface* IMG_Load(const char* file) {
    /* A file that cannot be opened arrives as a NULL stream and comes back as NULL. */
    return IMG_Load_RW(SDL_RWFromFile(file, "rb"), 1);
}
