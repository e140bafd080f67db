/* SDL_ttf for SDL 1.2, the calls Zorvan makes (it only starts the font library), for
   the Windows build (see README.txt beside this file). */
#ifndef ZORVAN_STANDIN_SDL_TTF_H
#define ZORVAN_STANDIN_SDL_TTF_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

int TTF_Init(void);
void TTF_Quit(void);
int TTF_WasInit(void);
#define TTF_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
#endif
