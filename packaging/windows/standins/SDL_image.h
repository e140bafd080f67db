/* SDL_image for SDL 1.2, PNG only and the calls Zorvan makes, for the Windows build
   (see README.txt beside this file). */
#ifndef ZORVAN_STANDIN_SDL_IMAGE_H
#define ZORVAN_STANDIN_SDL_IMAGE_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc);
SDL_Surface* IMG_Load(const char* file);
#define IMG_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
#endif
