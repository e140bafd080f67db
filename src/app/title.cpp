#include "app/title.h"

#include "app/menu.h"
#include "app/window_keys.h"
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

// What one pass of the wait took from the queue.
struct TitleEvents {
    bool keyPressed = false; // any key-down
    bool escapePressed = false;
    bool returnPressed = false;
};

// Takes every pending event; a close request ends the process at once.
TitleEvents takeTitleEvents() {
    TitleEvents taken;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            noteKeyDown(event.key.keysym);
            if (windowCommandOf(event.key.keysym) != NoWindowCommand)
                continue; // the window's, not the game's (on the desktop it never gets here)
            taken.keyPressed = true;
            taken.escapePressed = taken.escapePressed || event.key.keysym.sym == SDLK_ESCAPE;
            taken.returnPressed = taken.returnPressed || event.key.keysym.sym == SDLK_RETURN;
        } else if (event.type == SDL_QUIT) {
            exitProcess(0);
        }
    }
    return taken;
}

// One pass of the wait; true once RETURN was taken, and ESC wins over RETURN. A key press
// counts by the keys held once the pass has taken every event, and, when it came while
// the wait ran, by its own key too: a tap between two passes is already up when its
// event is read. One still queued from before the wait (the stretch-in, the death) counts
// only if its key is held now, so an ESC that skipped the death never ends the program.
// The state is read after the queue is empty because emscripten's SDL changes it as each
// event is taken: at its own key-down, a key pressed and released during the death would
// read as held.
bool readTitleEvents(bool firstPass) {
    const TitleEvents taken = takeTitleEvents();
    if (!taken.keyPressed)
        return false;
    const Uint8* keys = SDL_GetKeyState(NULL);
    const bool ownKeysCount = !firstPass;
    if (keys[SDLK_ESCAPE] || (ownKeysCount && taken.escapePressed))
        exitProcess(0);
    // With Alt held, RETURN switches the screen instead, and stays the window's until let go.
    return returnHeldForTheGame(keys) || (ownKeysCount && taken.returnPressed);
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
    for (bool firstPass = true; !start; firstPass = false) {
        start = readTitleEvents(firstPass);
        endFrame();
    }
    SDL_setFramerate(&frameRate, GameFrameRate);
}
