// Preloaded into the real game (LD_PRELOAD), it plays a scripted game on a clock of its
// own and records what each frame draws, so that two builds of the game (amd64 and arm64)
// can be held against each other frame by frame, whatever their speed:
// - the clock: SDL_GetTicks counts the frames the game has waited for, at the frame
//   clock's rate (75 or 10 a second), and SDL_framerateDelay never waits; time() gives a
//   fixed seed. The game thus runs the same frames, with the same balls, however slowly
//   it runs (under emulation) or fast.
// - the keys: the script's key presses and releases reach the game at the frames it names,
//   through SDL_PollEvent and SDL_GetKeyState; the display's own key events never do.
// - the record: every texture bound, every vertex, texture coordinate, translation and
//   rotation, with the floats' exact bits, one frame after the other; and at the frames the
//   script names, the frame's picture (the back buffer, before the swap) as a PPM file.
//   Only those frames are drawn and shown (a software renderer under emulation takes a
//   fifth of a second for one): a frame of a game paints the whole window anew, from the
//   playfield up, so its picture owes nothing to the frames before it (the title's
//   stretch-in does not: shots are of frames of a game).
//
// ZORVAN_FRAME_SCRIPT: the script, one step a line, in the order of their frames: "FRAME
// down KEY", "FRAME up KEY" (KEY: return, escape, up, down, left, right), "FRAME shot
// NAME"; a key step takes effect at the first reading of events after FRAME frames were
// shown, a shot is of frame FRAME.
// ZORVAN_FRAME_OUT: the folder for trace.txt and the NAME.ppm pictures.
// ZORVAN_FRAME_SEED: what time() gives (1).
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_framerate.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

const int Width = 640;
const int Height = 480;

struct Step {
    long frame;
    std::string action; // down, up or shot
    std::string what;   // the key or the picture's name
};

struct KeyName {
    const char* name;
    SDLKey key;
};

const KeyName Keys[] = {{"return", SDLK_RETURN}, {"escape", SDLK_ESCAPE}, {"up", SDLK_UP},
                        {"down", SDLK_DOWN},     {"left", SDLK_LEFT},     {"right", SDLK_RIGHT}};

struct Script {
    bool loaded = false;
    std::vector<Step> steps;
    size_t nextKey = 0; // the first key step not yet given
    std::string out;
    std::FILE* trace = nullptr;
    long shown = 0;       // frames swapped so far
    bool drawing = false; // whether the frame being made is one to picture
    std::atomic<double> clockMs{0};
    std::time_t seed = 1;
    Uint8 keys[SDLK_LAST] = {};
};

Script script;

template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void fail(const std::string& why) {
    std::fprintf(stderr, "frame_script: %s\n", why.c_str());
    std::_Exit(70);
}

// One step a line; empty lines and lines that begin with # say nothing.
void readSteps(const char* path) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr)
        fail(std::string("cannot read the script ") + path);
    char line[256], action[16], what[64];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        long frame = 0;
        if (line[0] == '#' || line[0] == '\n')
            continue;
        if (std::sscanf(line, "%ld %15s %63s", &frame, action, what) != 3)
            fail(std::string("cannot read the step \"") + line + "\" of " + path);
        script.steps.push_back({frame, action, what});
    }
    std::fclose(in);
}

const Step* shotOf(long frame) {
    for (const Step& step : script.steps) {
        if (step.action == "shot" && step.frame == frame)
            return &step;
    }
    return nullptr;
}

void load() {
    if (script.loaded)
        return;
    script.loaded = true;
    const char* path = std::getenv("ZORVAN_FRAME_SCRIPT");
    const char* out = std::getenv("ZORVAN_FRAME_OUT");
    if (path == nullptr || out == nullptr)
        fail("ZORVAN_FRAME_SCRIPT and ZORVAN_FRAME_OUT must be set");
    readSteps(path);
    script.out = out;
    if (const char* seed = std::getenv("ZORVAN_FRAME_SEED"))
        script.seed = std::atol(seed);
    script.trace = std::fopen((script.out + "/trace.txt").c_str(), "w");
    if (script.trace == nullptr)
        fail("cannot write " + script.out + "/trace.txt");
    std::fprintf(script.trace, "f 0\n");
    script.drawing = shotOf(1) != nullptr;
}

SDLKey keyNamed(const std::string& name) {
    for (const KeyName& key : Keys) {
        if (name == key.name)
            return key.key;
    }
    fail("no key " + name);
    return SDLK_UNKNOWN;
}

// The next key step due by now, as an event; false when none is.
bool dueKey(SDL_Event* event) {
    while (script.nextKey < script.steps.size()) {
        const Step& step = script.steps[script.nextKey];
        if (step.action == "shot") {
            ++script.nextKey;
            continue;
        }
        if (step.frame > script.shown)
            return false;
        ++script.nextKey;
        const bool down = step.action == "down";
        if (!down && step.action != "up")
            fail("no action " + step.action);
        const SDLKey key = keyNamed(step.what);
        script.keys[key] = down ? 1 : 0;
        std::memset(event, 0, sizeof *event);
        event->type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event->key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event->key.keysym.sym = key;
        return true;
    }
    return false;
}

void writePicture(const std::string& name) {
    static auto readPixels =
        real<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    static auto pixelStore = real<void (*)(GLenum, GLint)>("glPixelStorei");
    std::vector<unsigned char> pixels(Width * Height * 3);
    pixelStore(GL_PACK_ALIGNMENT, 1);
    readPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const std::string path = script.out + "/" + name + ".ppm";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        fail("cannot write " + path);
    std::fprintf(out, "P6\n%d %d\n255\n", Width, Height);
    // OpenGL's rows go upwards, the picture's downwards.
    for (int row = Height - 1; row >= 0; --row)
        std::fwrite(&pixels[row * Width * 3], 1, Width * 3, out);
    std::fclose(out);
}

} // namespace

extern "C" {

std::time_t time(std::time_t* out) {
    load();
    if (out != nullptr)
        *out = script.seed;
    return script.seed;
}

Uint32 SDL_GetTicks(void) {
    return static_cast<Uint32>(script.clockMs.load());
}

Uint32 SDL_framerateDelay(FPSmanager* manager) {
    const double frameMs = 1000.0 / (manager->rate > 0 ? manager->rate : FPS_DEFAULT);
    script.clockMs.store(script.clockMs.load() + frameMs);
    return static_cast<Uint32>(frameMs);
}

int SDL_PollEvent(SDL_Event* event) {
    static auto poll = real<int (*)(SDL_Event*)>("SDL_PollEvent");
    load();
    SDL_Event ignored;
    while (poll(&ignored) != 0) {
        // The display's own events stay out of the scripted game.
    }
    return dueKey(event) ? 1 : 0;
}

Uint8* SDL_GetKeyState(int* count) {
    if (count != nullptr)
        *count = SDLK_LAST;
    return script.keys;
}

void SDL_GL_SwapBuffers(void) {
    static auto swap = real<void (*)(void)>("SDL_GL_SwapBuffers");
    load();
    ++script.shown;
    if (const Step* shot = shotOf(script.shown)) {
        writePicture(shot->what);
        swap();
    }
    script.drawing = shotOf(script.shown + 1) != nullptr;
    std::fprintf(script.trace, "f %ld\n", script.shown);
}

void glClear(GLbitfield mask) {
    static auto clear = real<void (*)(GLbitfield)>("glClear");
    if (script.drawing)
        clear(mask);
}

void glBegin(GLenum mode) {
    static auto begin = real<void (*)(GLenum)>("glBegin");
    std::fprintf(script.trace, "q %u\n", mode);
    if (script.drawing)
        begin(mode);
}

void glEnd(void) {
    static auto end = real<void (*)(void)>("glEnd");
    if (script.drawing)
        end();
}

void glBindTexture(GLenum target, GLuint texture) {
    static auto bind = real<void (*)(GLenum, GLuint)>("glBindTexture");
    std::fprintf(script.trace, "b %u\n", texture);
    bind(target, texture);
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    static auto coord = real<void (*)(GLfloat, GLfloat)>("glTexCoord2f");
    std::fprintf(script.trace, "t %a %a\n", s, t);
    if (script.drawing)
        coord(s, t);
}

void glVertex2f(GLfloat x, GLfloat y) {
    static auto vertex = real<void (*)(GLfloat, GLfloat)>("glVertex2f");
    std::fprintf(script.trace, "v %a %a\n", x, y);
    if (script.drawing)
        vertex(x, y);
}

void glVertex2i(GLint x, GLint y) {
    static auto vertex = real<void (*)(GLint, GLint)>("glVertex2i");
    std::fprintf(script.trace, "i %d %d\n", x, y);
    if (script.drawing)
        vertex(x, y);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    static auto translate = real<void (*)(GLfloat, GLfloat, GLfloat)>("glTranslatef");
    std::fprintf(script.trace, "T %a %a %a\n", x, y, z);
    if (script.drawing)
        translate(x, y, z);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    static auto rotate = real<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRotatef");
    std::fprintf(script.trace, "R %a %a %a %a\n", angle, x, y, z);
    if (script.drawing)
        rotate(angle, x, y, z);
}
}
