#include "app/startup.h"

#include "app/screen.h"
#include "core/failure.h"
#include "core/frame_clock.h"
#include "core/window.h"
#include "platform/display_loss.h"
#include "platform/platform.h"
#include "sound/fsound.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const int MixRate = 44100;
const int MixChannels = 16;
// A swap interval of 0: buffer swaps never wait for the display's refresh.
const int UnsyncedSwapInterval = 0;

// Every game reloads sounds and pictures of a few hundred KB and frees the old ones. The
// first such free would make glibc raise its threshold and serve the next ones from the
// heap, whose freed room stays resident: with the threshold fixed, each large block keeps
// a mapping of its own and is handed back when freed, so memory stays flat game after game.
// Fixed once the libraries have started, before the first picture or sound: the OpenGL
// driver's own start (loading, compiling) is quicker with glibc's usual threshold.
void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // glibc's default size from which a block gets a mapping of its own.
    const int LargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}

// One unit is one pixel, origin at the top left, y downwards. The projection stays the
// current matrix for the whole run: the balls' rotations push and pop on it. Set again in
// the context a change of the window's mode may make.
void setUpProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, WindowWidth, WindowHeight, 0.0);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 0);
}

void openWindow() {
    SDL_WM_SetCaption("Zorvan", NULL);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Everything moves by the frame, so the frame clock alone must pace the game: swaps
    // that waited for a 60 Hz display would slow it by a fifth. A driver that forces
    // sync ignores this and the game still runs, at the display's pace.
    askSwapInterval(UnsyncedSwapInterval);
    if (!openScreen(setUpProjection))
        fail(std::string("Probleme pour ouvrir la fenetre :") + SDL_GetError(), ExitLibraryFailed,
             aboutLibrary("SDL, fenetre OpenGL", ""));
}

// The window has gone with its display: nothing more can be shown or closed.
void displayLost() {
    failAtOnce("Connexion a l'affichage perdue", ExitDisplayLost);
}

} // namespace

void startUp() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        fail(std::string("Probleme pour initialiser SDL :") + SDL_GetError(), ExitLibraryFailed,
             aboutLibrary("SDL, video", ""));
    onDisplayLost(displayLost);
    openWindow();
    setUpProjection();
    if (!FSOUND_Init(MixRate, MixChannels, 0))
        fail("Probleme pour initialiser FMOD", ExitLibraryFailed,
             aboutLibrary("SDL, son", SDL_GetError()));
    if (TTF_Init() == -1)
        fail("Probleme pour initialiser SDL_ttf", ExitLibraryFailed,
             aboutLibrary("SDL_ttf", TTF_GetError()));
    keepLargeBlocksMapped();
    // Only once everything has started, so that every exit from here on closes the window.
    std::atexit(SDL_Quit);
    std::srand(static_cast<std::uint32_t>(std::time(NULL)));
    SDL_initFramerate(&frameRate);
    SDL_setFramerate(&frameRate, GameFrameRate);
}
