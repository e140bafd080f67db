// The least a frame of the game must do, run for as long as the benchmark plays the game:
// the background over the whole window, four small alpha-tested quads (the fighter and
// three balls), the caption, the frame clock at 75 and the swap. Its figures are what the
// game's are read against. It draws the game's own pictures, so the texturing costs the
// same; it decodes no sound, moves nothing by the rules and launches nothing. With
// --fullscreen it fills the desktop's whole screen, the picture drawn straight into the
// largest 4:3 box (the screen cleared each frame for the bars).
#include "frame_log.h"
#include "process_figures.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <SDL_framerate.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int Width = 640;
const int Height = 480;
const int FrameRate = 75;
const int UnsyncedSwapInterval = 0; // buffer swaps never wait for the refresh
const int BallSize = 44;
const int BallCount = 3;
const double NsPerS = 1e9;

// Bytes R, G, B (, A) in this order, rows packed to 4 bytes, as glTexImage2D reads them.
GLuint loadTexture(const char* path, bool alpha) {
    SDL_Surface* picture = IMG_Load(path);
    if (picture == nullptr) {
        std::fprintf(stderr, "zorvan_floor: cannot read %s\n", path);
        std::exit(3);
    }
    const Uint32 r = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x000000FF : 0xFF000000;
    const Uint32 g = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x0000FF00 : 0x00FF0000;
    const Uint32 b = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x00FF0000 : 0x0000FF00;
    const Uint32 a = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0xFF000000 : 0x000000FF;
    SDL_Surface* bytes =
        SDL_CreateRGBSurface(SDL_SWSURFACE, picture->w, picture->h, 32, r, g, b, a);
    SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE); // copy the alpha channel, do not blend with it
    SDL_BlitSurface(picture, nullptr, bytes, nullptr);
    std::vector<Uint8> texels;
    const int channels = alpha ? 4 : 3;
    const int pitch = (picture->w * channels + 3) / 4 * 4;
    texels.resize(static_cast<std::size_t>(pitch) * picture->h);
    for (int y = 0; y < picture->h; ++y) {
        const Uint8* from = static_cast<const Uint8*>(bytes->pixels) + y * bytes->pitch;
        Uint8* to = texels.data() + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < picture->w; ++x)
            std::memcpy(to + x * channels, from + x * 4, channels);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, format, picture->w, picture->h, 0, format, GL_UNSIGNED_BYTE,
                 texels.data());
    SDL_FreeSurface(bytes);
    SDL_FreeSurface(picture);
    return name;
}

void quad(GLuint texture, float x, float y, float w, float h, float s1, float t1) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(0, t1);
    glVertex2f(x, y + h);
    glTexCoord2f(s1, t1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(s1, 0);
    glVertex2f(x + w, y);
    glEnd();
}

// True when the screen must be cleared at every frame for its bars.
bool openWindow(bool fullScreen) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zorvan_floor: %s\n", SDL_GetError());
        std::exit(2);
    }
    std::atexit(SDL_Quit);
    SDL_WM_SetCaption("Zorvan", NULL);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // As the game does: swaps that never wait for the display, the frame clock alone paces.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, UnsyncedSwapInterval);
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo(); // before a mode: the desktop's
    const int width = fullScreen ? desktop->current_w : Width;
    const int height = fullScreen ? desktop->current_h : Height;
    if (SDL_SetVideoMode(width, height, 0, SDL_OPENGL | (fullScreen ? SDL_FULLSCREEN : 0)) ==
        NULL) {
        std::fprintf(stderr, "zorvan_floor: %s\n", SDL_GetError());
        std::exit(2);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, Width, Height, 0.0);
    glEnable(GL_TEXTURE_2D);
    const int boxWidth = std::min(width, height * Width / Height);
    const int boxHeight = boxWidth * Height / Width;
    glViewport((width - boxWidth) / 2, (height - boxHeight) / 2, boxWidth, boxHeight);
    return boxWidth != width || boxHeight != height;
}

void readEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            std::exit(0);
    }
}

bool flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

double secondsOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            return std::atof(argv[i + 1]);
    }
    return 120;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = secondsOption(argc, argv);
    const bool clearBars = openWindow(flag(argc, argv, "--fullscreen"));
    const GLuint background = loadTexture("Medias/Backgrounds/Background.png", false);
    const GLuint fighter = loadTexture("Medias/Sprites/Zozidizi.png", true);
    const GLuint ball = loadTexture("Medias/Sprites/Ball1.png", true);
    FPSmanager clock;
    SDL_initFramerate(&clock);
    SDL_setFramerate(&clock, FrameRate);

    FrameLog log;
    const std::int64_t start = monotonicNs();
    // At least one frame: with --seconds 0 it measures its start-up alone.
    for (long frame = 0; frame == 0 || monotonicNs() - start < seconds * NsPerS; ++frame) {
        readEvents();
        if (clearBars)
            glClear(GL_COLOR_BUFFER_BIT);
        quad(background, 0, 0, Width, Height, 1, 1);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
        quad(fighter, 260, 300, 120, 160, 1.0f / 3, 0.5f);
        for (int i = 0; i < BallCount; ++i) {
            const float x = static_cast<float>((frame * 2 + i * 200) % (Width + 60) - 60);
            quad(ball, x, 400, BallSize, BallSize, 1, 1);
        }
        glDisable(GL_ALPHA_TEST);
        char caption[64];
        std::snprintf(caption, sizeof caption, "Zorvan ; FPS : %d ; Score : %i", FrameRate,
                      static_cast<int>(frame % 1000));
        SDL_WM_SetCaption(caption, NULL);
        log.waitStarts();
        SDL_framerateDelay(&clock);
        log.waitEnds();
        SDL_GL_SwapBuffers();
        log.frameShown(true, 0);
    }
    log.print(stdout, false);
    return 0;
}
