/*
 * Answers the game's calls to SDL, OpenGL, the sound layer and loadTexture from memory and notes
 * them in one shared record, which tests fill beforehand and read afterwards. The OpenGL calls
 * keep a small running state; glBegin copies it into a new quad and the vertex calls add corners
 * to that quad. Time stands still until the frame delay, a hook or a test moves it. Sound handles
 * wrap records that live until resetGameWorld, which has to run between tests because this state
 * and the game's globals outlast each one.
 */
#include "fake_platform.h"

#include "actors/player.h"
#include "actors/roster.h"
#include "app/frame_counter.h"
#include "app/menu.h"
#include "core/counters.h"
#include "media/level.h"
#include "media/texture.h"
#include "sound/fsound.h"

#include <GL/gl.h>
#include <SDL_framerate.h>
#include <algorithm>
#include <cstdlib>
#include <iostream>

FakePlatform& fake = *new FakePlatform;

// The record is the sole member, so it shares its address with the handle. Tests compare the two
// as plain pointers, and resetGameWorld casts a record back to its handle; a member placed before
// it would break both.
struct FSOUND_SAMPLE {
    FakeSample record;
};
struct FSOUND_STREAM {
    FakeStream record;
};

namespace {

// Matrix stack as far as the quads care: net rotation and translation.
struct MatrixState {
    float rotation = 0, tx = 0, ty = 0;
    float pivotX = 0, pivotY = 0; // where the last rotation turned about
};
// Starts with one neutral entry and never becomes empty, so back() is valid in the calls below.
std::vector<MatrixState> matrixStack(1);
bool alphaTest = false;
float alphaRef = 0;
unsigned boundTexture = 0;
bool inQuad = false;
float currentS = 0, currentT = 0;

void log(const char* call) {
    fake.calls.push_back(call);
}

} // namespace

bool FakePlatform::isMissing(const std::string& path) const {
    return std::find(missing.begin(), missing.end(), path) != missing.end();
}

int FakePlatform::count(const std::string& call) const {
    return int(std::count(calls.begin(), calls.end(), call));
}

int FakePlatform::liveSamples() const {
    return int(std::count_if(samples.begin(), samples.end(),
                             [](const FakeSample* s) { return !s->freed; }));
}

// Only queues the event. The held keys stay as they are, and polledKeys follows once SDL_PollEvent
// hands the event out.
void FakePlatform::pushKeyDown(SDLKey key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    events.push_back(event);
}

void FakePlatform::holdKey(SDLKey key) {
    keys[key] = 1;
    polledKeys[key] = 1;
}

void FakePlatform::pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    events.push_back(event);
}

void resetGameWorld() {
    // Must come before the sample records are deleted, because destroying a ball frees its sample
    // through the double, which writes to that record.
    clearBalls();
    level.texture = 0;
    // The globals let go of their handles here, so that none still points to a stream or sample
    // deleted below.
    level.music = nullptr;
    level.loaded = false;
    menu.texture = 0;
    menu.titleSound = nullptr;
    menu.loaded = false;
    player.texture = 0;
    player.dieSound = nullptr;
    player.source = SDL_Rect{0, 0, 0, 0};
    player.sheetWidth = player.sheetHeight = player.columns = player.rows = 0;
    player.x = player.y = 0;
    player.guard = GuardMiddle;
    player.facing = FacingRight;
    score = 0;
    gameStartTicks = 0;
    framesCounted = fpsShown = 0.0;
    nextFpsTicks = 0;
    difficultyStep = 0;
    speedBonus = 0.0f;
    // Deleted through the handle type, as that is what was allocated; the list holds the address
    // of the record inside.
    for (FakeSample* s : fake.samples)
        delete reinterpret_cast<FSOUND_SAMPLE*>(s);
    for (FakeStream* s : fake.streams)
        delete reinterpret_cast<FSOUND_STREAM*>(s);
    // Assigns into the same object, so the reference stays good. This also clears the hooks, the
    // missing paths and the log, and texture names start at 1 again.
    fake = FakePlatform();
    matrixStack.assign(1, MatrixState());
    alphaTest = false;
    boundTexture = 0;
    inQuad = false;
}

// ---- loadTexture ----

GLuint loadTexture(const std::string& path, GLenum format, const std::string& message) {
    // Logged before the check for a missing file, so a failed load is recorded as well.
    fake.calls.push_back("loadTexture");
    fake.texturePaths.push_back(path);
    fake.textureFormats.push_back(format);
    if (fake.onLoadTexture != nullptr)
        fake.onLoadTexture();
    if (fake.isMissing(path)) {
        std::cerr << message << std::endl;
        std::exit(3);
    }
    // The new texture is left bound, so a quad drawn without another bind carries this name. Names
    // start at 1, which leaves 0 to mean no texture.
    boundTexture = fake.nextTexture;
    return fake.nextTexture++;
}

// ---- SDL and SDL_gfx ----

extern "C" {

Uint32 SDL_GetTicks(void) {
    log("SDL_GetTicks");
    // Asking for the time does not advance it, so a loop that waits on the clock needs a delay or
    // a hook to get on.
    return fake.ticks;
}

int SDL_PollEvent(SDL_Event* event) {
    log("SDL_PollEvent");
    // Runs before the queue is checked, so an event the hook pushes can be returned by this same
    // call.
    if (fake.onPoll != nullptr)
        fake.onPoll();
    if (fake.events.empty())
        return 0;
    *event = fake.events.front();
    fake.events.pop_front();
    // The state changes when the event is taken: with keysAsPolled, a key whose press is still
    // queued reads as up.
    if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)
        fake.polledKeys[event->key.keysym.sym] = event->type == SDL_KEYDOWN;
    return 1;
}

Uint8* SDL_GetKeyState(int* numkeys) {
    log("SDL_GetKeyState");
    if (numkeys != nullptr)
        *numkeys = SDLK_LAST;
    return fake.keysAsPolled ? fake.polledKeys : fake.keys;
}

void SDL_WM_SetCaption(const char* title, const char*) {
    log("SDL_WM_SetCaption");
    fake.caption = title;
    fake.captions.push_back(title);
}

void SDL_GL_SwapBuffers(void) {
    log("SDL_GL_SwapBuffers");
}

void SDL_initFramerate(FPSmanager*) {
    log("SDL_initFramerate");
}

int SDL_setFramerate(FPSmanager*, Uint32 rate) {
    log("SDL_setFramerate");
    fake.frameRate = int(rate);
    return 0;
}

Uint32 SDL_framerateDelay(FPSmanager*) {
    log("SDL_framerateDelay");
    // No real time passes. The clock moves before the hook runs, so the hook sees the time of the
    // next frame.
    fake.ticks += fake.frameMilliseconds;
    if (fake.onDelay != nullptr)
        fake.onDelay();
    return fake.frameMilliseconds;
}

// ---- OpenGL ----

void GLAPIENTRY glBindTexture(GLenum, GLuint texture) {
    boundTexture = texture;
}

void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    // OpenGL silently ignores name 0, so it is not recorded; otherwise liveTextures would come out
    // too low.
    for (GLsizei i = 0; i < n; ++i)
        if (textures[i] != 0)
            fake.deletedTextures.push_back(textures[i]);
}

void GLAPIENTRY glEnable(GLenum cap) {
    if (cap == GL_ALPHA_TEST)
        alphaTest = true;
}

void GLAPIENTRY glDisable(GLenum cap) {
    if (cap == GL_ALPHA_TEST)
        alphaTest = false;
}

void GLAPIENTRY glAlphaFunc(GLenum func, GLclampf ref) {
    // Another comparison stores -1, so a test that expects a threshold such as 0.5 fails if the
    // function is not GL_GREATER.
    alphaRef = func == GL_GREATER ? ref : -1;
}

void GLAPIENTRY glClear(GLbitfield) {
    log("glClear");
}

void GLAPIENTRY glPushMatrix(void) {
    // Pushes a copy of the top entry, so changes made after it vanish with the matching pop.
    matrixStack.push_back(matrixStack.back());
}

void GLAPIENTRY glPopMatrix(void) {
    if (matrixStack.size() > 1)
        matrixStack.pop_back();
}

void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat) {
    // Moves are summed without being turned by an earlier rotation. Going to 122.5, rotating and
    // going back by 122.5 therefore nets 0, which shows that the move was undone.
    matrixStack.back().tx += x;
    matrixStack.back().ty += y;
}

void GLAPIENTRY glRotatef(GLfloat angle, GLfloat, GLfloat, GLfloat) {
    matrixStack.back().rotation += angle;
    // The translation at this moment is the point being turned about; later moves leave it alone.
    matrixStack.back().pivotX = matrixStack.back().tx;
    matrixStack.back().pivotY = matrixStack.back().ty;
}

void GLAPIENTRY glBegin(GLenum) {
    inQuad = true;
    FakeQuad quad{};
    quad.texture = boundTexture;
    quad.alphaTest = alphaTest;
    quad.alphaRef = alphaRef;
    // The base entry is not counted: one push gives depth 1.
    quad.matrixDepth = int(matrixStack.size()) - 1;
    quad.rotation = matrixStack.back().rotation;
    quad.translateX = matrixStack.back().tx;
    quad.translateY = matrixStack.back().ty;
    quad.pivotX = matrixStack.back().pivotX;
    quad.pivotY = matrixStack.back().pivotY;
    fake.quads.push_back(quad);
}

void GLAPIENTRY glEnd(void) {
    inQuad = false;
}

void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) {
    // Stays current until the next call, as in OpenGL, so several vertices may share one
    // coordinate.
    currentS = s;
    currentT = t;
}

void GLAPIENTRY glVertex2i(GLint x, GLint y) {
    // A vertex outside glBegin and glEnd is dropped; it must not be added to the previous quad.
    if (inQuad)
        fake.quads.back().vertices.push_back(
            FakeVertex{currentS, currentT, float(x), float(y), true});
}

void GLAPIENTRY glVertex2f(GLfloat x, GLfloat y) {
    if (inQuad)
        fake.quads.back().vertices.push_back(FakeVertex{currentS, currentT, x, y, false});
}

} // extern "C"

// ---- the sound layer ----

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* path, unsigned int, int, int) {
    log("FSOUND_Sample_Load");
    if (fake.isMissing(path))
        return nullptr;
    FSOUND_SAMPLE* sample = new FSOUND_SAMPLE{FakeSample{path, false}};
    fake.samples.push_back(&sample->record);
    return sample;
}

int FSOUND_PlaySound(int, FSOUND_SAMPLE* sample) {
    log("FSOUND_PlaySound");
    // Stores the handle itself, so repeated plays of one sample can be counted by address.
    fake.played.push_back(sample);
    return 0;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    log("FSOUND_Sample_Free");
    if (sample != nullptr)
        sample->record.freed = true; // kept until resetGameWorld, so tests can look
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int, int, int) {
    log("FSOUND_Stream_Open");
    if (fake.isMissing(path))
        return nullptr;
    FSOUND_STREAM* stream = new FSOUND_STREAM{FakeStream{path, 0, false, false}};
    fake.streams.push_back(&stream->record);
    return stream;
}

// Not written to the call log: the level music test expects exactly a close and an open there.
bool FSOUND_Stream_SetLoopCount(FSOUND_STREAM* stream, int count) {
    if (stream != nullptr)
        stream->record.loopCount = count;
    return stream != nullptr;
}

int FSOUND_Stream_Play(int, FSOUND_STREAM* stream) {
    log("FSOUND_Stream_Play");
    if (stream != nullptr)
        stream->record.playing = true;
    return 0;
}

bool FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    log("FSOUND_Stream_Stop");
    if (stream != nullptr)
        stream->record.playing = false;
    return stream != nullptr;
}

bool FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    log("FSOUND_Stream_Close");
    // The stream stays in the list with its path and flags, so tests can still read it after the
    // close.
    if (stream != nullptr)
        stream->record.closed = true;
    return stream != nullptr;
}
