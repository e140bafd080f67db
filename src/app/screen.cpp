#include "app/screen.h"

#include "app/screen_geometry.h"
#include "app/screen_settings.h"
#include "app/window_keys.h"
#include "core/failure.h"
#include "core/window.h"
#include "media/texture_keeper.h"
#include "platform/desktop.h"
#include "platform/framebuffer.h"
#include "platform/sdl_runtime.h"
#include "sound/sound_device.h"

#include <GL/gl.h>
#include <SDL.h>
#include <algorithm>
#include <string>
#include <vector>

#if !defined(__EMSCRIPTEN__)

namespace {

// How often a minimized window looks whether it is back.
const Uint32 MinimizedLookMs = 50;
// The window's buffers a driver may swap between (double buffering; three for a driver
// that keeps one more).
const int BuffersToClear = 3;

struct Screen {
    bool managed = false;   // a choice was made: modes, keys and the pause are the screen's
    bool remembers = false; // every change goes to the settings file
    ScreenChoice choice;
    void (*setUpContext)() = nullptr;
    int desktopWidth = 0; // the desktop's resolution, read before the first mode is set
    int desktopHeight = 0;
    double pixelsPerUnit = 1.0;
    DesktopArea frame; // the window's frame as last seen in a window: a full screen has none
    int width = 0;     // the surface: the window's inside, or the whole screen
    int height = 0;
    PixelBox box;
    // Where the game draws: a picture of the box's size, which keeps what the last frame
    // drew (the title's wait only swaps) and is copied onto the window at every frame.
    // In the 640 by 480 window the game started in, it draws on the window itself, as it
    // always has (the copy would cost a third more of a frame's time); so it does
    // without framebuffers, through the box.
    bool offscreen = false;
    bool modeChanged = false;
    // Swaps left whose new back buffer may still hold something in the bars: nothing but
    // the copy into the box is drawn on the window, so once every buffer the driver swaps
    // between was cleared, the bars stay black.
    int barsToClear = 0;
    OffscreenPicture picture;
    // What the window's keys asked since the last frame, in order.
    std::vector<WindowCommand> pending;
};

Screen screen;

// Runs as SDL takes each event in, whether or not the game reads events at that moment
// (it does not during the stretch-in and the death).
int SDLCALL filterEvent(const SDL_Event* event) {
    switch (event->type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Of no use to the game; now that events are taken in during the death too, they
        // could fill SDL's queue, which drops what comes after.
        return 0;
    case SDL_KEYDOWN: {
        noteKeyDown(event->key.keysym);
        const WindowCommand command = windowCommandOf(event->key.keysym);
        if (command == NoWindowCommand)
            return 1;
        screen.pending.push_back(command);
        return 0;
    }
    default:
        return 1;
    }
}

// Asked only for a window larger than the game's own: each look at the desktop opens a
// connection to the X server, which the plain window's start-up has no need of.
int largestScaleNow() {
    DesktopArea area;
    if (!desktopWorkArea(area)) {
        area.width = screen.desktopWidth;
        area.height = screen.desktopHeight;
    }
    if (!screen.choice.fullScreen) {
        const DesktopArea frame = windowFrame();
        if (frame.width > 0 || frame.height > 0)
            screen.frame = frame;
    }
    return largestScale(area.width, area.height, screen.frame.width, screen.frame.height,
                        screen.pixelsPerUnit);
}

// Sets the mode of choice (a window no larger than the desktop allows); the choice as it
// was made, or false when SDL could not.
bool setVideoMode(ScreenChoice& choice) {
    int width = screen.desktopWidth;
    int height = screen.desktopHeight;
    Uint32 flags = SDL_OPENGL;
    if (choice.fullScreen && width > 0 && height > 0) {
        flags |= SDL_FULLSCREEN;
    } else {
        choice.fullScreen = false;
        choice.scale = choice.scale > 1 ? std::min(choice.scale, largestScaleNow()) : 1;
        width = scaledLength(WindowWidth, choice.scale, screen.pixelsPerUnit);
        height = scaledLength(WindowHeight, choice.scale, screen.pixelsPerUnit);
    }
    SDL_Surface* surface = SDL_SetVideoMode(width, height, 0, flags);
    if (surface == nullptr)
        return false;
    screen.width = surface->w;
    screen.height = surface->h;
    screen.box = pictureBox(surface->w, surface->h);
    if (choice.fullScreen || choice.scale > 1)
        keepWindowOnScreen();
    return true;
}

// Black outside the box, in what is drawn into now.
void clearBars() {
    const PixelBox& box = screen.box;
    if (box == PixelBox{0, 0, screen.width, screen.height})
        return;
    const PixelBox bars[] = {
        {0, 0, box.x, screen.height},
        {box.x + box.width, 0, screen.width - box.x - box.width, screen.height},
        {box.x, 0, box.width, box.y},
        {box.x, box.y + box.height, box.width, screen.height - box.y - box.height},
    };
    glEnable(GL_SCISSOR_TEST);
    for (const PixelBox& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0)
            continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Where the game draws from now on, in a context whose mode was just set.
void startDrawing() {
    const PixelBox& box = screen.box;
    const bool plainWindow =
        !screen.modeChanged && box == PixelBox{0, 0, WindowWidth, WindowHeight};
    screen.offscreen = !plainWindow && loadFramebufferCalls() &&
                       makeOffscreenPicture(screen.picture, box.width, box.height);
    screen.barsToClear = BuffersToClear;
    if (!screen.offscreen) {
        glViewport(box.x, box.y, box.width, box.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

struct ShownPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // RGBA
};

// The frame the game has just drawn, before it is shown: read back for a change of mode.
ShownPicture readDrawnFrame() {
    ShownPicture shown;
    shown.width = screen.offscreen ? screen.picture.width : screen.box.width;
    shown.height = screen.offscreen ? screen.picture.height : screen.box.height;
    shown.pixels.resize(static_cast<std::size_t>(shown.width) * shown.height * 4);
    if (screen.offscreen) {
        drawInto(&screen.picture);
        glReadPixels(0, 0, shown.width, shown.height, GL_RGBA, GL_UNSIGNED_BYTE,
                     shown.pixels.data());
    } else {
        glReadBuffer(GL_BACK);
        glReadPixels(screen.box.x, screen.box.y, shown.width, shown.height, GL_RGBA,
                     GL_UNSIGNED_BYTE, shown.pixels.data());
    }
    return shown;
}

// The last frame again, scaled into the new picture: the title's wait draws nothing, so
// without it the screen would stay black until the next title.
void putBack(const ShownPicture& shown) {
    OffscreenPicture old;
    if (!screen.offscreen || shown.pixels.empty() ||
        !makeOffscreenPicture(old, shown.width, shown.height))
        return;
    glBindTexture(GL_TEXTURE_2D, old.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, shown.width, shown.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    shown.pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    copyPicture(old, &screen.picture, 0, 0, screen.picture.width, screen.picture.height);
    releaseOffscreenPicture(old);
    drawInto(&screen.picture);
    glViewport(0, 0, screen.picture.width, screen.picture.height);
}

// A new mode between two frames: the textures, the OpenGL state and the last frame are
// carried into it, whether or not SDL made a new context.
void changeScreen(ScreenChoice next, const ShownPicture& shown) {
    KeptTextures textures;
    textures.keep();
    if (screen.offscreen)
        releaseOffscreenPicture(screen.picture);
    screen.offscreen = false;
    if (!setVideoMode(next)) {
        next = screen.choice;
        if (!setVideoMode(next)) {
            next = ScreenChoice();
            if (!setVideoMode(next))
                fail(std::string("Probleme pour ouvrir la fenetre :") + SDL_GetError(),
                     ExitLibraryFailed, aboutLibrary("SDL, fenetre OpenGL", ""));
        }
    }
    screen.setUpContext();
    textures.restore();
    screen.modeChanged = true;
    startDrawing();
    putBack(shown);
    screen.choice = next;
    if (screen.remembers)
        saveScreenChoice(next);
}

ScreenChoice afterCommand(ScreenChoice choice, WindowCommand command) {
    switch (command) {
    case SwitchFullScreen:
        choice.fullScreen = !choice.fullScreen;
        break;
    case GrowWindow:
        if (!choice.fullScreen)
            choice.scale = std::min(choice.scale + 1, largestScaleNow());
        break;
    case ShrinkWindow:
        if (!choice.fullScreen)
            choice.scale = std::max(choice.scale - 1, 1);
        break;
    case NoWindowCommand:
        break;
    }
    return choice;
}

// Where every key asked for since the last frame leads, in turn (F11 twice in one frame
// leads back to where it was).
ScreenChoice askedChoice() {
    ScreenChoice next = screen.choice;
    for (WindowCommand command : screen.pending)
        next = afterCommand(next, command);
    screen.pending.clear();
    return next;
}

bool minimized() {
    return (SDL_GetAppState() & SDL_APPACTIVE) == 0;
}

bool quitAsked() {
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

// Nothing runs until the window is back, or asked to close (which the game then reads).
bool waitWhileMinimized() {
    if (!minimized())
        return false;
    pauseSoundDevice(true);
    while (minimized() && !quitAsked()) {
        SDL_Delay(MinimizedLookMs);
        SDL_PumpEvents();
    }
    pauseSoundDevice(false);
    return true;
}

} // namespace

void chooseScreen(int argc, char** argv) {
    leaveScalingToTheGame();
    screen.managed = true;
    screen.remembers = true;
    screen.choice = applyScreenArguments(loadScreenChoice(), argc, argv);
}

void useScreenChoice(const ScreenChoice& choice) {
    leaveScalingToTheGame();
    screen.managed = true;
    screen.remembers = false;
    screen.choice = choice;
}

bool openScreen(void (*setUpContext)()) {
    screen.setUpContext = setUpContext;
    if (!screen.managed)
        return SDL_SetVideoMode(WindowWidth, WindowHeight, 0, SDL_OPENGL) != nullptr;
    // Before any mode is set, SDL gives the desktop's own.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr) {
        screen.desktopWidth = info->current_w;
        screen.desktopHeight = info->current_h;
    }
    screen.pixelsPerUnit = displayPixelsPerUnit();
    SDL_SetEventFilter(filterEvent);
    ScreenChoice choice = screen.choice;
    if (!setVideoMode(choice)) {
        choice = ScreenChoice();
        if (!setVideoMode(choice))
            return false;
    }
    screen.choice = choice;
    startDrawing();
    return true;
}

bool presentFrame(void (*swap)()) {
    if (!screen.managed) {
        swap();
        return false;
    }
    // Events are taken in at every frame, so that the window's keys work at any moment and
    // a minimized window is seen even while the game reads no events.
    SDL_PumpEvents();
    const ScreenChoice next = askedChoice();
    const bool changing = !(next == screen.choice);
    ShownPicture drawn;
    if (changing)
        drawn = readDrawnFrame();
    if (screen.offscreen) {
        drawInto(nullptr);
        if (screen.barsToClear > 0) {
            --screen.barsToClear;
            clearBars();
        }
        copyPicture(screen.picture, nullptr, screen.box.x, screen.box.y, screen.box.width,
                    screen.box.height);
    }
    swap();
    if (screen.offscreen)
        drawInto(&screen.picture);
    else
        clearBars();
    const bool waited = waitWhileMinimized();
    if (waited)
        screen.barsToClear = BuffersToClear; // a window back on the screen is drawn anew
    if (changing)
        changeScreen(next, drawn);
    return waited;
}

#else

// In a browser the page fits the picture to the browser's window and pauses a hidden page
// itself (web/page, src/platform/web/page_clock.js): the window is the game's own 640 by
// 480 canvas.

void chooseScreen(int, char**) {}

void useScreenChoice(const ScreenChoice&) {}

bool openScreen(void (*)()) {
    return SDL_SetVideoMode(WindowWidth, WindowHeight, 0, SDL_OPENGL) != nullptr;
}

bool presentFrame(void (*swap)()) {
    swap();
    return false;
}

#endif
