#include "app/title.h"

#include "app/menu.h"
#include "core/frame_clock.h"
#include "core/window.h"
#include "platform/platform.h"

#include <SDL.h>
#include <cstdlib>

namespace {

const int StretchStep = 10; // pixels the title grows by each frame of its stretch-in

void endFrame() {
    SDL_framerateDelay(&frameRate);
    SDL_GL_SwapBuffers();
}

// The title picture grows from the left edge to the full width; input waits meanwhile.
void stretchIn() {
    for (int width = 0; width < WindowWidth + StretchStep; width += StretchStep) {
        menu.draw(width);
        endFrame();
    }
}

// Takes every pending event; true once RETURN was seen. The keyboard state decides,
// not the event's own key, and ESC wins over RETURN.
bool readTitleEvents() {
    bool start = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            const Uint8* keys = SDL_GetKeyState(NULL);
            if (keys[SDLK_ESCAPE])
                exitProcess(0);
            if (keys[SDLK_RETURN])
                start = true;
        } else if (event.type == SDL_QUIT) {
            exitProcess(0);
        }
    }
    return start;
}

} // namespace

void runTitle() {
    SDL_WM_SetCaption("Zorvan", NULL);
    menu.loadImage("Medias/Backgrounds/zorvan.png");
    menu.loadSound("Medias/Sounds/Intro.mp3");
    glClear(GL_COLOR_BUFFER_BIT);
    FSOUND_PlaySound(FSOUND_FREE, menu.titleSound);
    stretchIn();

    SDL_setFramerate(&frameRate, TitleWaitFrameRate);
    bool start = false;
    while (!start) {
        start = readTitleEvents();
        endFrame();
    }
    SDL_setFramerate(&frameRate, GameFrameRate);
}
