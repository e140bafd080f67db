// The title screen: its picture and jingle, the stretch-in and the wait for RETURN.
#include "fake_platform.h"

#include "app/menu.h"
#include "app/title.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char TitlePicture[] = "Medias/Backgrounds/zorvan.png";
const char TitleSound[] = "Medias/Sounds/Intro.mp3";
const int StretchFrames = 65; // widths 0, 10, ..., 640
// Bounds a wait that does not end by itself; atDelay steps in when an entry has used up this many
// passes after the stretch-in.
const int MaxWaitingPasses = 100;

// What the game had done when a frame delay came.
struct FrameSeen {
    // The three counts are running totals of the fake platform, not figures for one frame, so
    // after a second entry they include the first entry's quads, swaps and polls.
    std::size_t quads;
    int swaps;
    int polls;
    int frameRate;
};

// Input a test gives the game: keys pressed (held, with their key-down queued), keys
// released (key-up queued), keys already held whose key-down was taken long ago, and
// a close request.
enum class When { Entry, AfterDelay, AtPoll };
// An input is given when both when and n match. Entry inputs carry n = 0, because enterTitle gives
// them once, before any delay or poll is counted.
struct Input {
    When when;
    int n; // which delay or SDL_PollEvent of this entry, counted from 1
    std::vector<SDLKey> press;
    std::vector<SDLKey> release;
    std::vector<SDLKey> held;
    bool quit;
    int mod = KMOD_NONE; // the modifiers of the key presses
};

// Grows by one element per delay and is not emptied by enterTitle, so a test that enters twice
// finds both entries here, one after the other.
std::vector<FrameSeen> frames;
std::vector<Input> script;
int delays = 0;
int polls = 0;

// Changes the key state at once but only queues the events, so the game may see a key up in the
// state while its key-down is still unread. Presses go before releases: a key listed in both is a
// tap, with key-down then key-up queued and the state left at 0. Held keys get no event of their
// own here.
void give(const Input& input) {
    for (SDLKey key : input.held)
        fake.holdKey(key);
    for (SDLKey key : input.press) {
        fake.keys[key] = 1;
        fake.pushKeyDown(key);
        // The modifiers go into the event just queued, so pushKeyDown must come first; that event
        // has to be the last one in the queue.
        fake.events.back().key.keysym.mod = static_cast<SDLMod>(input.mod);
    }
    for (SDLKey key : input.release) {
        fake.keys[key] = 0;
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.type = SDL_KEYUP;
        event.key.keysym.sym = key;
        fake.events.push_back(event);
    }
    // The close request is queued last, behind the key events of the same input.
    if (input.quit)
        fake.pushQuit();
}

// Gives every matching input in script order, so two inputs for the same moment queue their events
// in the order they are listed.
void runScript(When when, int n) {
    for (const Input& input : script)
        if (input.when == when && input.n == n)
            give(input);
}

// Runs inside each frame delay. The snapshot is taken before any input is given, so it shows only
// what the game did up to this delay; the scripted input then waits for the next pass.
void atDelay() {
    ++delays;
    frames.push_back(FrameSeen{fake.quads.size(), fake.count("SDL_GL_SwapBuffers"),
                               fake.count("SDL_PollEvent"), fake.frameRate});
    // Delay 165 is the end of waiting pass 100. The failure is recorded and RETURN pressed so that
    // the entry can still return and the other tests run. The keys are cleared first, because a
    // held ESC or Alt would change what RETURN does.
    if (delays == StretchFrames + MaxWaitingPasses) {
        ADD_FAILURE() << "the title screen neither started nor ended; pressing RETURN";
        std::fill(std::begin(fake.keys), std::end(fake.keys), 0);
        give(Input{When::AfterDelay, delays, {SDLK_RETURN}, {}, {}, false});
    }
    // From delay 266 on, even the RETURN pressed at delay 165 has had no effect. A recorded
    // failure cannot leave runTitle's loop, so the process is aborted.
    if (delays > StretchFrames + 2 * MaxWaitingPasses) {
        std::fprintf(stderr, "the title screen ignores RETURN\n");
        std::abort();
    }
    runScript(When::AfterDelay, delays);
}

// Lets input arrive in the middle of a pass. With one RETURN queued after pass 1, poll 1 finds
// nothing in pass 1, poll 2 takes RETURN in pass 2, and input for n = 3 comes just before the poll
// that would have found the queue empty.
void atPoll() {
    ++polls;
    runScript(When::AtPoll, polls);
}

// One entry of the title screen with the given input; the counters start again.
void enterTitle(const std::vector<Input>& input) {
    // The hooks read the script and counters as globals, so these are set before the hooks are
    // installed and before runTitle can call them. Entry input comes last, ready before the game's
    // first step.
    script = input;
    delays = 0;
    polls = 0;
    fake.onDelay = atDelay;
    fake.onPoll = atPoll;
    runScript(When::Entry, 0);
    runTitle();
}

// An exit where runTitle should return would end the test run quietly with status 0.
bool returnExpected = false;
// Runs as an exit handler and acts only while returnExpected is set. std::_Exit leaves at once
// with status 1, replacing the status 0 with which the game was ending.
void failOnUnexpectedExit() {
    if (returnExpected) {
        std::fprintf(stderr, "the title screen ended the process instead of returning\n");
        std::_Exit(1);
    }
}

void enterTitleUntilStart(const std::vector<Input>& input) {
    // The static initializer runs on the first call only, so the handler is registered once
    // however many entries the tests make.
    static const int registered = std::atexit(failOnUnexpectedExit);
    (void)registered;
    // The flag covers just this entry. Tests that expect the process to end call enterTitle
    // directly, so their exit status passes through the handler unchanged.
    returnExpected = true;
    enterTitle(input);
    returnExpected = false;
}

const Input ReturnBeforeEntry = {When::Entry, 0, {SDLK_RETURN}, {}, {}, false};

// RETURN pressed before the entry, released once the game has begun.
void startGameFromTitle() {
    // One queued RETURN is enough to leave after a single waiting pass. The state is cleared by
    // hand afterwards, without a key-up event, so no stray event waits for the next entry.
    enterTitleUntilStart({ReturnBeforeEntry});
    fake.keys[SDLK_RETURN] = 0;
}

// Calls in order, without the ones that only log a release.
std::vector<std::string> callsSeen() {
    std::vector<std::string> seen;
    for (const std::string& call : fake.calls)
        if (call != "FSOUND_Sample_Free")
            seen.push_back(call);
    return seen;
}

void expectTitleQuad(const FakeQuad& quad, int width) {
    SCOPED_TRACE(width);
    EXPECT_EQ(quad.texture, menu.texture);
    // Each corner is s, t, x, y. The texture coordinates span the whole picture at every width and
    // only the right edge moves: at width 100 the bottom right corner is texture (1, 1) at (100,
    // 480), so the picture is squeezed, not cropped.
    const FakeVertex corners[4] = {{0, 0, 0, 0, true},
                                   {0, 1, 0, 480, true},
                                   {1, 1, float(width), 480, true},
                                   {1, 0, float(width), 0, true}};
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the caller goes on to
    // the next quad.
    ASSERT_EQ(quad.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.vertices[i].s, corners[i].s);
        EXPECT_EQ(quad.vertices[i].t, corners[i].t);
        EXPECT_EQ(quad.vertices[i].x, corners[i].x);
        EXPECT_EQ(quad.vertices[i].y, corners[i].y);
        EXPECT_TRUE(quad.vertices[i].integer);
    }
}

// The stretch-in of one entry, starting at quad first.
void expectStretchIn(std::size_t first) {
    // Makes sure quads first to first + 64 exist before they are indexed. The last of them, frame
    // 64, must be 640 wide.
    ASSERT_GE(fake.quads.size(), first + StretchFrames);
    for (int frame = 0; frame < StretchFrames; ++frame)
        expectTitleQuad(fake.quads[first + frame], frame * 10);
}

class TitleTest : public ::testing::Test {
  protected:
    // The delay and poll counters need no reset here, since enterTitle restarts them.
    void SetUp() override {
        resetGameWorld();
        frames.clear();
        script.clear();
    }
    void TearDown() override { resetGameWorld(); }
};

TEST_F(TitleTest, EntryStretchesInDeafThenWaitsAtTenFramesASecond) {
    startGameFromTitle();

    std::vector<std::string> expected = {"SDL_WM_SetCaption", "loadTexture", "FSOUND_Sample_Load",
                                         "glClear", "FSOUND_PlaySound"};
    for (int frame = 0; frame < StretchFrames; ++frame) {
        expected.push_back("SDL_framerateDelay");
        expected.push_back("SDL_GL_SwapBuffers");
    }
    // The single waiting pass: the first poll takes the RETURN queued before the entry, the second
    // finds the queue empty, and only then is the key state read. The pass still ends with its
    // delay and swap before the frame rate is set back.
    for (const char* call :
         {"SDL_setFramerate", "SDL_PollEvent", "SDL_PollEvent", "SDL_GetKeyState",
          "SDL_framerateDelay", "SDL_GL_SwapBuffers", "SDL_setFramerate"})
        expected.push_back(call);
    EXPECT_EQ(callsSeen(), expected);

    // Each stretch-in frame: its quad, then the delay, then the swap; no event read.
    ASSERT_EQ(frames.size(), std::size_t(StretchFrames + 1));
    for (int frame = 0; frame < StretchFrames; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(frames[frame].quads, std::size_t(frame + 1));
        EXPECT_EQ(frames[frame].swaps, frame);
        EXPECT_EQ(frames[frame].polls, 0);
    }
    EXPECT_EQ(frames.back().quads, std::size_t(StretchFrames)); // the wait draws nothing
    // The last snapshot comes from the waiting pass, after the rate was lowered to 10; 75 is what
    // the game is left with once runTitle has returned.
    EXPECT_EQ(frames.back().frameRate, 10);
    EXPECT_EQ(fake.frameRate, 75);
    EXPECT_EQ(fake.quads.size(), std::size_t(StretchFrames));
    expectStretchIn(0);

    EXPECT_EQ(fake.captions, std::vector<std::string>{"Zorvan"});
    EXPECT_EQ(fake.texturePaths, std::vector<std::string>{TitlePicture});
    EXPECT_EQ(fake.textureFormats, std::vector<unsigned>{GL_RGB});
    ASSERT_EQ(fake.samples.size(), 1u);
    EXPECT_EQ(fake.samples[0]->path, TitleSound);
    EXPECT_EQ(fake.played, std::vector<const void*>{menu.titleSound});
    EXPECT_EQ(reinterpret_cast<const void*>(menu.titleSound),
              reinterpret_cast<const void*>(fake.samples[0]));
}

TEST_F(TitleTest, LaterEntryKeepsThePictureButReloadsAndReplaysTheSound) {
    // Both entries share one fake platform, so its logs add up: 130 quads in all, the second
    // stretch-in starting at quad 65.
    startGameFromTitle();
    const GLuint picture = menu.texture;
    startGameFromTitle();

    EXPECT_EQ(menu.texture, picture);
    EXPECT_EQ(fake.texturePaths.size(), 1u);
    ASSERT_EQ(fake.samples.size(), 2u);
    EXPECT_EQ(fake.samples[1]->path, TitleSound);
    EXPECT_EQ(fake.played, (std::vector<const void*>{fake.samples[0], fake.samples[1]}));
    EXPECT_EQ(fake.count("glClear"), 2);
    EXPECT_EQ(fake.captions, (std::vector<std::string>{"Zorvan", "Zorvan"}));
    EXPECT_EQ(fake.quads.size(), std::size_t(2 * StretchFrames));
    expectStretchIn(StretchFrames);
    EXPECT_EQ(fake.frameRate, 75);
}

TEST_F(TitleTest, ManyEntriesKeepOnePictureAndOneSoundAlive) {
    const int entries = 30;
    for (int entry = 0; entry < entries; ++entry)
        startGameFromTitle();

    // The fake keeps released samples in its list, so 30 loads are counted here while only the
    // newest is still alive.
    EXPECT_EQ(fake.samples.size(), std::size_t(entries));
    EXPECT_EQ(fake.liveSamples(), 1);
    EXPECT_FALSE(fake.samples.back()->freed);
    EXPECT_EQ(fake.liveTextures(), 1);
}

TEST_F(TitleTest, MenuLoadsItsPictureOnce) {
    menu.loadImage(TitlePicture);
    menu.loadImage(TitlePicture);
    menu.loadImage(TitlePicture);

    EXPECT_TRUE(menu.loaded);
    EXPECT_EQ(menu.texture, 1u);
    EXPECT_EQ(fake.texturePaths.size(), 1u);
}

// The inner braces end the life of a separate Menu before the final checks. Its second loadSound
// must already have released the first sample, which is why one is alive inside the scope and none
// after it.
TEST_F(TitleTest, MenuDestructorReleasesThePictureAndTheLastSound) {
    {
        Menu title{};
        title.loadImage(TitlePicture);
        title.loadSound(TitleSound);
        title.loadSound(TitleSound);
        EXPECT_EQ(fake.liveSamples(), 1);
    }
    EXPECT_EQ(fake.liveTextures(), 0);
    EXPECT_EQ(fake.liveSamples(), 0);
}

struct WaitCase {
    const char* name;
    std::vector<Input> input;
    int passes; // waiting passes before runTitle returns; 0: the process ends with status 0
};

// Delays 1 to 65 are the stretch-in's; delay 65 + k ends waiting pass k, so input given
// after it is read at pass k + 1.
const int FirstPass = StretchFrames;

// How to read a case, taking the first: RETURN is held without an event, and SPACE is pressed
// after delay 69, the end of pass 4. Pass 5 takes that key-down, finds RETURN held and returns,
// hence 5. Together the cases expect a held key to count only once a key-down is taken, a tap
// during the wait to count although the key is up again, and ESC or a close request to beat
// RETURN.
const WaitCase waitCases[] = {
    {"RETURN held at another key's press starts",
     {{When::Entry, 0, {}, {}, {SDLK_RETURN}, false},
      {When::AfterDelay, FirstPass + 4, {SDLK_SPACE}, {}, {}, false}},
     5},
    {"RETURN pressed during the stretch-in and still held starts at once",
     {{When::AfterDelay, 10, {SDLK_RETURN}, {}, {}, false}},
     1},
    {"RETURN pressed and released during the stretch-in does not start",
     {{When::AfterDelay, 10, {SDLK_RETURN}, {}, {}, false},
      {When::AfterDelay, 20, {}, {SDLK_RETURN}, {}, false},
      {When::AfterDelay, FirstPass + 2, {SDLK_RETURN}, {}, {}, false}},
     3},
    {"a key-up with RETURN held is ignored",
     {{When::Entry, 0, {}, {}, {SDLK_RETURN}, false},
      {When::AfterDelay, FirstPass + 1, {}, {SDLK_SPACE}, {}, false},
      {When::AfterDelay, FirstPass + 3, {SDLK_SPACE}, {}, {}, false}},
     4},
    {"events after RETURN in the same pass are taken",
     {{When::AfterDelay, FirstPass + 1, {SDLK_RETURN, SDLK_SPACE}, {SDLK_UP}, {}, false}},
     2},
    {"any key press with ESC held ends",
     {{When::Entry, 0, {}, {}, {SDLK_ESCAPE}, false},
      {When::AfterDelay, FirstPass + 2, {SDLK_SPACE}, {}, {}, false}},
     0},
    {"ESC wins over RETURN",
     {{When::Entry, 0, {}, {}, {SDLK_ESCAPE}, false},
      {When::AfterDelay, FirstPass + 1, {SDLK_RETURN}, {}, {}, false}},
     0},
    {"closing the window after RETURN in the same pass ends",
     {{When::AfterDelay, FirstPass + 1, {SDLK_RETURN}, {}, {}, true}},
     0},
    // Pass 2's first poll takes RETURN; ESC arrives before its second poll.
    {"ESC pressed after RETURN in the same pass ends",
     {{When::AfterDelay, FirstPass + 1, {SDLK_RETURN}, {}, {}, false},
      {When::AtPoll, 3, {SDLK_ESCAPE}, {}, {}, false}},
     0},
    {"closing the window during the stretch-in ends",
     {{When::AfterDelay, 30, {}, {}, {}, true}},
     0},
    // A tap: pressed and released between two passes, both events queued.
    {"RETURN tapped between two passes starts",
     {{When::AfterDelay, FirstPass + 1, {SDLK_RETURN}, {SDLK_RETURN}, {}, false}},
     2},
    {"ESC tapped between two passes ends",
     {{When::AfterDelay, FirstPass + 2, {SDLK_ESCAPE}, {SDLK_ESCAPE}, {}, false}},
     0},
    {"ESC wins over RETURN, both tapped in one pass",
     {{When::AfterDelay,
       FirstPass + 1,
       {SDLK_RETURN, SDLK_ESCAPE},
       {SDLK_RETURN, SDLK_ESCAPE},
       {},
       false}},
     0},
    {"ESC tapped during the stretch-in does not end",
     {{When::AfterDelay, 10, {SDLK_ESCAPE}, {SDLK_ESCAPE}, {}, false},
      {When::AfterDelay, FirstPass + 2, {SDLK_RETURN}, {}, {}, false}},
     3},
    {"ESC tapped during the death before the entry does not end",
     {{When::Entry, 0, {SDLK_ESCAPE}, {SDLK_ESCAPE}, {}, false},
      {When::AfterDelay, FirstPass + 1, {SDLK_RETURN}, {}, {}, false}},
     2},
    {"Alt+RETURN does not start; RETURN alone afterwards does",
     {{When::AfterDelay, FirstPass + 1, {SDLK_LALT, SDLK_RETURN}, {}, {}, false, KMOD_LALT},
      {When::AfterDelay, FirstPass + 3, {}, {SDLK_LALT, SDLK_RETURN}, {}, false},
      {When::AfterDelay, FirstPass + 5, {SDLK_RETURN}, {}, {}, false}},
     6},
    // Alt let go before RETURN: RETURN still held is the window's, not a start.
    {"Alt+RETURN with Alt let go first does not start; RETURN pressed again does",
     {{When::AfterDelay,
       FirstPass + 1,
       {SDLK_LALT, SDLK_RETURN},
       {SDLK_LALT},
       {},
       false,
       KMOD_LALT},
      {When::AfterDelay, FirstPass + 3, {}, {SDLK_RETURN}, {}, false},
      {When::AfterDelay, FirstPass + 5, {SDLK_RETURN}, {}, {}, false}},
     6},
    {"F11 is no key press for RETURN held",
     {{When::Entry, 0, {}, {}, {SDLK_RETURN}, false},
      {When::AfterDelay, FirstPass + 2, {SDLK_F11}, {}, {}, false},
      {When::AfterDelay, FirstPass + 4, {SDLK_SPACE}, {}, {}, false}},
     5},
    {"ESC pressed during the stretch-in and still held ends",
     {{When::AfterDelay, 10, {SDLK_ESCAPE}, {}, {}, false}},
     0},
};

// Every case on both kinds of keyboard state: SDL's, which holds the keys as they are,
// and emscripten's, which follows the key events as they are taken.
TEST_F(TitleTest, WaitingPassDecisions) {
    for (bool keysAsPolled : {false, true})
        for (const WaitCase& c : waitCases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(keysAsPolled ? "state as polled" : "state as held");
            // SetUp runs once for the whole test, so each case resets the world itself. The
            // keyboard mode is chosen after the reset, and frames is cleared separately because it
            // belongs to this test file.
            resetGameWorld();
            frames.clear();
            fake.keysAsPolled = keysAsPolled;
            if (c.passes == 0) {
                // The entry runs in a child process, so this process's counters stay as they were
                // and the checks below are skipped. The pattern also demands that nothing was
                // written to stderr.
                EXPECT_EXIT(enterTitle(c.input), ::testing::ExitedWithCode(0), "^$");
                continue;
            }
            enterTitleUntilStart(c.input);

            // The delay of the returning pass is counted too: 70 delays in the first case give 70
            // - 65 = 5.
            EXPECT_EQ(delays - StretchFrames, c.passes);
            EXPECT_TRUE(fake.events.empty()); // the last pass took every event
            for (std::size_t pass = StretchFrames; pass < frames.size(); ++pass)
                EXPECT_EQ(frames[pass].frameRate, 10);
            // The last pass drains the queue, reads the key state and completes its frame before
            // the rate is restored, even when RETURN was taken early in it.
            const std::vector<std::string> tail = {"SDL_PollEvent", "SDL_GetKeyState",
                                                   "SDL_framerateDelay", "SDL_GL_SwapBuffers",
                                                   "SDL_setFramerate"};
            ASSERT_GE(fake.calls.size(), tail.size());
            EXPECT_TRUE(std::equal(tail.begin(), tail.end(), fake.calls.end() - tail.size()));
            EXPECT_EQ(fake.frameRate, 75);
        }
}

using TitleDeathTest = TitleTest;

// GoogleTest runs suites whose names end in DeathTest before the others; the alias gives these
// tests such a name with the same fixture.
TEST_F(TitleDeathTest, MissingPictureEndsWithStatus3) {
    // RETURN is supplied so that a title screen that ignored the missing picture would return
    // promptly and fail the test instead of waiting.
    fake.missing = {TitlePicture};
    EXPECT_EXIT(enterTitle({ReturnBeforeEntry}), ::testing::ExitedWithCode(3),
                "^Erreur dans le chargement de l'image du menu\n$");
}

// The jingle is read at every entry, so one removed during a game is noticed after it.
TEST_F(TitleDeathTest, MissingSoundAtALaterEntryEndsWithStatus4) {
    startGameFromTitle();
    fake.missing = {TitleSound};
    // The exit handler is already registered by the first entry, but returnExpected is false
    // again, so status 4 reaches the check. The picture stays loaded from that entry; only the
    // sound is read anew.
    EXPECT_EXIT(enterTitle({ReturnBeforeEntry}), ::testing::ExitedWithCode(4),
                "^Erreur dans le chargement du son du menu\n$");
}

} // namespace
