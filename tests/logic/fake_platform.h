// Recording doubles for everything the game's rules call outside themselves. The test
// binary links these instead of SDL, OpenGL, the sound layer and loadTexture.
#pragma once
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

struct FakeVertex {
    float s, t; // texture coordinate given before the vertex
    float x, y; // as passed (glVertex2i or glVertex2f)
    bool integer;
};

// One glBegin/glEnd pair with the state it was drawn in.
struct FakeQuad {
    unsigned texture;
    bool alphaTest;
    float alphaRef;
    int matrixDepth;
    float rotation;               // sum of glRotatef angles on the stack
    float translateX, translateY; // net translation on the stack
    float pivotX, pivotY;         // translation in effect at the last glRotatef
    std::vector<FakeVertex> vertices;
};

struct FakeSample {
    std::string path;
    bool freed;
};

struct FakeStream {
    std::string path;
    int loopCount;
    bool playing;
    bool closed;
};

struct FakePlatform {
    // Clock: SDL_GetTicks returns ticks; every SDL_framerateDelay adds frameMilliseconds.
    Uint32 ticks = 0;
    Uint32 frameMilliseconds = 13;
    int frameRate = 0; // as last set with SDL_setFramerate

    std::deque<SDL_Event> events;
    // The keys held. With keysAsPolled, SDL_GetKeyState gives polledKeys instead, which
    // follow the key events as SDL_PollEvent takes them, as emscripten's SDL does.
    Uint8 keys[SDLK_LAST] = {};
    bool keysAsPolled = false;
    Uint8 polledKeys[SDLK_LAST] = {};
    std::string caption;
    std::vector<std::string> captions;

    // Every call, in order ("SDL_PollEvent", "SDL_GL_SwapBuffers", "delay", ...).
    std::vector<std::string> calls;
    std::vector<FakeQuad> quads;

    // loadTexture: every call, and the names handed out.
    std::vector<std::string> texturePaths;
    std::vector<unsigned> textureFormats;
    unsigned nextTexture = 1;
    std::vector<unsigned> deletedTextures;
    // Paths whose loadTexture / FSOUND_*_Load should fail.
    std::vector<std::string> missing;

    std::vector<FakeSample*> samples;
    std::vector<FakeStream*> streams;
    std::vector<const void*> played; // samples passed to FSOUND_PlaySound

    // Called at each SDL_framerateDelay, after the clock moved (lets a test act mid-loop).
    void (*onDelay)() = nullptr;
    // Called at each SDL_PollEvent before it takes an event (input that arrives mid-pass).
    void (*onPoll)() = nullptr;
    // Called at each loadTexture before it hands out a name (lets a load take time).
    void (*onLoadTexture)() = nullptr;

    bool isMissing(const std::string& path) const;
    int count(const std::string& call) const;
    int liveTextures() const { return int(nextTexture - 1) - int(deletedTextures.size()); }
    int liveSamples() const;
    void pushKeyDown(SDLKey key);
    // A key held since before the test: in both states, with no event queued.
    void holdKey(SDLKey key);
    void pushQuit();
};

// Never destroyed: what it records stays reachable however the process ends (a death test
// exits straight from the game code).
extern FakePlatform& fake;

// Puts the fake platform and every game global back to their start-of-run state.
void resetGameWorld();
