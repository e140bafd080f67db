#include "SDL_ttf.h"

#include <ft2build.h>
#include FT_FREETYPE_H

static FT_Library library;
static int initCount;

/* 0 when FreeType is running, -1 (with SDL's error text set) when it cannot start. */
int TTF_Init(void) {
    if (initCount == 0 && FT_Init_FreeType(&library) != 0) {
        SDL_SetError("Couldn't init FreeType engine");
        return -1;
    }
    ++initCount;
    return 0;
}

void TTF_Quit(void) {
    if (initCount > 0 && --initCount == 0)
        FT_Done_FreeType(library);
}

int TTF_WasInit(void) {
    return initCount;
}
