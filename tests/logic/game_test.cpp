// The game loop: frame order, ESC and closing the window, the frame counter and caption,
// what a second game sets up again, and the level's background and music.
#include "fake_platform.h"

#include "actors/player.h"
#include "actors/roster.h"
#include "app/frame_counter.h"
#include "app/game.h"
#include "core/counters.h"
#include "core/scene.h"
#include "media/level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

const int BallSize = 44;
const char Background[] = "Medias/Backgrounds/Background.png";
const char FighterSheet[] = "Medias/Sprites/Zozidizi.png";
const char DeathPicture[] = "Medias/Sprites/Die.png";
const char DeathSound[] = "Medias/Sounds/Die.mp3";
const char HitSound[] = "Medias/Sounds/Hit.mp3";
const int DeathFramesAt13ms = 231; // 3000 / 13, rounded up

// Runs after the n-th frame-clock wait (1-based), so a test can act between frames.
std::function<void(int)> afterDelay;
int delays = 0;

void countDelay() {
    ++delays;
    if (afterDelay)
        afterDelay(delays);
}

// A ball already in play, appended to balls. speed is in tenths of a pixel per frame;
// with no hop amplitude its top is 420 after every motion step.
Ball* addBall(float x, int direction, int speed) {
    Ball* ball = new Ball();
    ball->loadImage("Medias/Sprites/Ball1.png", BallSize, BallSize, 1, 1);
    ball->loadSound(HitSound);
    ball->x = x;
    ball->direction = direction;
    ball->speed = speed;
    balls.push_back(ball);
    return ball;
}

void holdKeys(const std::vector<SDLKey>& keys) {
    std::fill(std::begin(fake.keys), std::end(fake.keys), Uint8(0));
    for (SDLKey key : keys)
        fake.keys[key] = 1;
}

void pushEvent(Uint8 type, SDLKey key) {
    fake.pushKeyDown(key);
    fake.events.back().type = type;
    fake.events.back().key.type = type;
}

int timesPlayed(const void* sample) {
    return int(std::count(fake.played.begin(), fake.played.end(), sample));
}

int loadsOf(const std::string& path) {
    return int(std::count(fake.texturePaths.begin(), fake.texturePaths.end(), path));
}

// The texture name handed out by the n-th (1-based) load of path; 0 if there was none.
unsigned nameOfLoad(const std::string& path, int n) {
    for (std::size_t i = 0; i < fake.texturePaths.size(); ++i)
        if (fake.texturePaths[i] == path && --n == 0)
            return unsigned(i + 1); // the doubles hand out 1, 2, 3, ... in load order
    return 0;
}

std::vector<const FakeSample*> samplesOf(const std::string& path) {
    std::vector<const FakeSample*> found;
    for (const FakeSample* s : fake.samples)
        if (s->path == path)
            found.push_back(s);
    return found;
}

// The log from the first call named from on, keeping only the calls named in keep.
std::vector<std::string> callsFrom(const std::string& from,
                                   std::initializer_list<const char*> keep) {
    std::vector<std::string> kept;
    auto it = std::find(fake.calls.begin(), fake.calls.end(), from);
    for (; it != fake.calls.end(); ++it)
        if (std::find(keep.begin(), keep.end(), *it) != keep.end())
            kept.push_back(*it);
    return kept;
}

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameWorld();
        std::srand(1);
        delays = 0;
        afterDelay = nullptr;
        fake.onDelay = countDelay;
        fake.ticks = 5000; // as if the title screen had run for a while
    }
    void TearDown() override {
        afterDelay = nullptr;
        resetGameWorld();
    }
};

// ---- frame counter and caption ----

struct CounterStep {
    Uint32 ticks;
    double fpsShown;
    double framesCounted;
    std::int32_t nextFpsTicks;
};

TEST_F(GameTest, FrameCounterSamplesOnTheFirstFrameMoreThanASecondOnAndDoesNotCountIt) {
    const CounterStep steps[] = {
        {500, 0, 0, 1500},         // nextFpsTicks starts at 0: the first frame samples at once
        {1000, 0, 1, 1500},        // counted
        {1500, 0, 2, 1500},        // not strictly greater: counted
        {1501, 2, 0, 2501},        // sample; the sampling frame is not counted
        {1502, 2, 1, 2501},        // counted
        {0x80000000u, 2, 2, 2501}, // negative as a signed tick count: no sample
        {2502, 2, 0, 3502},        // sample
    };
    for (const CounterStep& step : steps) {
        SCOPED_TRACE(step.ticks);
        fake.ticks = step.ticks;
        countFrame();
        EXPECT_EQ(fpsShown, step.fpsShown);
        EXPECT_EQ(framesCounted, step.framesCounted);
        EXPECT_EQ(nextFpsTicks, step.nextFpsTicks);
    }
}

TEST_F(GameTest, CaptionEveryFrameWithFpsCarriedOverToTheNextGame) {
    // Game 1 starts at 5000 ms and runs 100 frames of 13 ms; frame k counts at
    // 5000 + 13 (k - 1). Frame 1 samples (FPS 0, next after 6000); frame 78 (6001)
    // samples the 76 frames 2..77; frames 79..100 are counted.
    afterDelay = [](int n) {
        if (n == 99) {
            holdKeys({SDLK_ESCAPE});
            fake.pushKeyDown(SDLK_ESCAPE);
        }
    };
    runGame();
    ASSERT_EQ(fake.captions.size(), 100u);
    EXPECT_EQ(fake.captions[0], "Zorvan ; FPS : 0 ; Score : 0");
    EXPECT_EQ(fake.captions[76], "Zorvan ; FPS : 0 ; Score : 0");
    EXPECT_EQ(fake.captions[77], "Zorvan ; FPS : 76 ; Score : 0");
    EXPECT_EQ(fake.captions[99], "Zorvan ; FPS : 76 ; Score : 0");

    // Game 2 starts at 6800 ms: the 22 frames of game 1 and 16 of game 2 are counted up
    // to the next sample, due after 7001, which frame 17 (7008) takes.
    fake.ticks = 6800;
    delays = 0;
    afterDelay = [](int n) {
        if (n == 19)
            fake.pushKeyDown(SDLK_ESCAPE);
    };
    runGame();
    ASSERT_EQ(fake.captions.size(), 120u);
    EXPECT_EQ(fake.captions[100], "Zorvan ; FPS : 76 ; Score : 0");
    EXPECT_EQ(fake.captions[115], "Zorvan ; FPS : 76 ; Score : 0");
    EXPECT_EQ(fake.captions[116], "Zorvan ; FPS : 38 ; Score : 0");
}

// ---- ESC and other keys ----

struct EscapeCase {
    const char* name;
    std::vector<SDLKey> held; // keyboard state during the first frame
    Uint8 eventType;          // event queued for the first frame; 0: none
    SDLKey eventKey;
    int frames;
};

// gtest names the case in its messages.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

const EscapeCase EscapeCases[] = {
    {"EscapePressed", {SDLK_ESCAPE}, SDL_KEYDOWN, SDLK_ESCAPE, 1},
    {"OtherKeyPressedWhileEscapeHeld", {SDLK_ESCAPE, SDLK_a}, SDL_KEYDOWN, SDLK_a, 1},
    {"EscapeHeldWithoutAPress", {SDLK_ESCAPE}, 0, SDLK_a, 3},
    {"KeyReleasedWhileEscapeHeld", {SDLK_ESCAPE}, SDL_KEYUP, SDLK_a, 3},
    {"EscapeTappedBeforeItsPressIsRead", {}, SDL_KEYDOWN, SDLK_ESCAPE, 1},
};

class EscapeKey : public GameTest, public ::testing::WithParamInterface<EscapeCase> {};

// The keyboard state at a key press decides, and ESC's own press; when the first frame does
// not end the game, a key press with ESC held after frame 2 ends it after frame 3.
TEST_P(EscapeKey, EndsTheGameAfterTheFrameOfAKeyPressWithEscapeHeld) {
    const EscapeCase& c = GetParam();
    holdKeys(c.held);
    if (c.eventType != 0)
        pushEvent(c.eventType, c.eventKey);
    afterDelay = [](int n) {
        if (n == 2) {
            holdKeys({SDLK_ESCAPE});
            fake.pushKeyDown(SDLK_b);
        }
    };

    runGame();

    EXPECT_EQ(fake.count("SDL_GL_SwapBuffers"), c.frames);
    EXPECT_EQ(fake.captions.size(), std::size_t(c.frames));
    EXPECT_TRUE(balls.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, EscapeKey, ::testing::ValuesIn(EscapeCases),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GameTest, ArrowsOfTheEscapeEventApplyAndTheFramesParriesShowInItsCaption) {
    const void* hitSound = addBall(380.5f, -1, 10)->hitSound; // left edge 379, top 420
    holdKeys({SDLK_ESCAPE, SDLK_DOWN});
    fake.pushKeyDown(SDLK_ESCAPE);
    fake.pushKeyDown(SDLK_DOWN); // polling goes on after ESC

    runGame();

    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(player.guard, GuardLow);
    EXPECT_EQ(timesPlayed(hitSound), 1);
    EXPECT_EQ(fake.count("SDL_GL_SwapBuffers"), 1);
    ASSERT_EQ(fake.captions.size(), 1u);
    EXPECT_EQ(fake.captions[0], "Zorvan ; FPS : 0 ; Score : 1");
}

TEST_F(GameTest, BallThatKillsInTheEscapeFramePlaysTheWholeDeath) {
    addBall(351, -1, 20); // left edge 349 after its step: the body
    holdKeys({SDLK_ESCAPE});
    fake.pushKeyDown(SDLK_ESCAPE);

    runGame();

    EXPECT_EQ(loadsOf(DeathPicture), 1);
    EXPECT_EQ(fake.count("SDL_GL_SwapBuffers"), DeathFramesAt13ms + 1);
    EXPECT_EQ(fake.captions.size(), 1u);
    EXPECT_GE(fake.ticks, 5000u + 3000u);
}

void reportAtExit() {
    std::fprintf(stderr, "frames %d captions %zu music stops %d balls %zu live samples %d\n",
                 fake.count("SDL_GL_SwapBuffers"), fake.captions.size(),
                 fake.count("FSOUND_Stream_Stop"), balls.size(), fake.liveSamples());
    // The game leaves its balls to the end of the process; free them so that a leak
    // checker in a sanitizer build does not add its report to what this test reads.
    resetGameWorld();
}

TEST_F(GameTest, ClosingTheWindowEndsTheProcessWith0BeforeTheRestOfTheFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    afterDelay = [](int n) {
        if (n == 1) {
            fake.pushQuit();
            holdKeys({SDLK_ESCAPE});
            fake.pushKeyDown(SDLK_ESCAPE); // never read: the process is gone
        }
    };
    // Nothing of frame 2 runs, and the music and the balls are left to the exit.
    EXPECT_EXIT(
        {
            std::atexit(reportAtExit);
            runGame();
        },
        ::testing::ExitedWithCode(0),
        "^frames 1 captions 1 music stops 0 balls 1 live samples 2\n$");
}

// ---- the frame of a death ----

struct FrameShot {
    std::size_t quads;
    float secondBallX;
    int secondBallDirection;
};

TEST_F(GameTest, DeathSkipsTheRestOfThePassAndTheFrameStillEndsOnce) {
    holdKeys({SDLK_DOWN});
    fake.pushKeyDown(SDLK_DOWN);        // low guard from the first frame
    addBall(351, -1, 20);               // left edge 349 after its step: the body
    Ball* second = addBall(378, -1, 5); // left edge 377, top 420: the low guard parries it
    const void* secondSound = second->hitSound;
    std::vector<FrameShot> shots;
    afterDelay = [&](int) {
        shots.push_back(FrameShot{fake.quads.size(), second->x, second->direction});
    };

    runGame();

    // One event pass, one death, then the frame's schedule update (the first ball rolled
    // off the screen during the death and is replaced), caption, wait and swap.
    std::vector<std::string> expected = {"SDL_PollEvent", "SDL_PollEvent", "FSOUND_PlaySound",
                                         "loadTexture"};
    for (int frame = 0; frame < DeathFramesAt13ms; ++frame) {
        expected.push_back("SDL_framerateDelay");
        expected.push_back("SDL_GL_SwapBuffers");
    }
    for (const char* call : {"loadTexture", "SDL_WM_SetCaption", "SDL_framerateDelay",
                             "SDL_GL_SwapBuffers", "FSOUND_Stream_Stop"})
        expected.push_back(call);
    EXPECT_EQ(callsFrom("SDL_PollEvent",
                        {"SDL_PollEvent", "FSOUND_PlaySound", "loadTexture", "SDL_WM_SetCaption",
                         "SDL_framerateDelay", "SDL_GL_SwapBuffers", "FSOUND_Stream_Stop"}),
              expected);
    EXPECT_EQ(fake.texturePaths[fake.texturePaths.size() - 2], DeathPicture);

    // The second ball was never tested, but the death sequence moved it half a pixel a frame.
    EXPECT_EQ(timesPlayed(secondSound), 0);
    ASSERT_EQ(shots.size(), std::size_t(DeathFramesAt13ms + 1));
    EXPECT_EQ(shots.back().secondBallX, 378.0f - 0.5f * DeathFramesAt13ms);
    EXPECT_EQ(shots.back().secondBallDirection, -1);
    EXPECT_EQ(fake.captions.back(), "Zorvan ; FPS : 0 ; Score : 0");

    // The frame's drawing: background, death picture, then the second ball, the set-up's
    // ball and the replacement, which the schedule update appended.
    const std::size_t begin = shots[shots.size() - 2].quads;
    ASSERT_EQ(shots.back().quads - begin, 5u);
    EXPECT_EQ(fake.quads[begin].texture, nameOfLoad(Background, 1));
    const FakeQuad& fighter = fake.quads[begin + 1];
    EXPECT_EQ(fighter.texture, nameOfLoad(DeathPicture, 1));
    ASSERT_FALSE(fighter.vertices.empty());
    EXPECT_EQ(fighter.vertices[0].x, 255.0f);
    EXPECT_EQ(fighter.vertices[0].y, 435.0f);
    EXPECT_EQ(fake.quads[begin + 4].texture, unsigned(fake.texturePaths.size()));
}

// ---- from one game to the next ----

struct GameStart {
    std::int32_t score;
    std::size_t balls;
    float ballBonus;
    float speedBonus;
    std::int32_t difficultyStep;
    unsigned playerTexture;
    SDL_Rect source;
    int x, y;
    Guard guard;
    Facing facing;
    const void* music;
    Uint32 startTicks;
};

GameStart takeShot() {
    return GameStart{score,          balls.size(),   balls.front()->bonus, speedBonus,
                     difficultyStep, player.texture, player.source,        player.x,
                     player.y,       player.guard,   player.facing,        level.music,
                     gameStartTicks};
}

// What the first frame of every game must see; ticks is the clock when runGame began.
void expectFreshGame(const GameStart& shot, int game, Uint32 ticks) {
    SCOPED_TRACE(game);
    EXPECT_EQ(shot.score, 0);
    EXPECT_EQ(shot.balls, 1u);
    EXPECT_EQ(shot.ballBonus, 0.0f);
    EXPECT_EQ(shot.speedBonus, 0.0f);
    EXPECT_EQ(shot.difficultyStep, 0);
    EXPECT_EQ(shot.playerTexture, nameOfLoad(FighterSheet, game));
    EXPECT_EQ(shot.source.x, 0);
    EXPECT_EQ(shot.source.y, 0);
    EXPECT_EQ(shot.source.w, 120);
    EXPECT_EQ(shot.source.h, 160);
    EXPECT_EQ(shot.x, 260);
    EXPECT_EQ(shot.y, 300);
    EXPECT_EQ(shot.guard, GuardMiddle);
    EXPECT_EQ(shot.facing, FacingRight);
    ASSERT_EQ(fake.streams.size(), std::size_t(game));
    EXPECT_EQ(shot.music, static_cast<const void*>(fake.streams.back()));
    EXPECT_EQ(shot.startTicks, ticks);
}

TEST_F(GameTest, SecondGameSetsUpAnewAndReusesTheBackground) {
    // Game 1, one second a frame: LEFT with DOWN held in frame 2; three balls and a bonus
    // of 0.5 by frame 31; then a ball to parry and one that kills.
    fake.frameMilliseconds = 1000;
    std::vector<GameStart> starts;
    float bonusReached = 0;
    bool musicPlayed = false;
    afterDelay = [&](int n) {
        if (n == 1) {
            starts.push_back(takeShot());
            musicPlayed = fake.streams.back()->playing && fake.streams.back()->loopCount == -1;
            holdKeys({SDLK_DOWN, SDLK_LEFT});
            fake.pushKeyDown(SDLK_LEFT);
        } else if (n == 2) {
            holdKeys({});
        } else if (n == 31) {
            bonusReached = speedBonus;
            EXPECT_EQ(balls.size(), 3u);
            addBall(230, +1, 0); // right edge 274, coming at him from behind his back
            addBall(300, +1, 0);
        }
    };
    runGame();
    EXPECT_TRUE(musicPlayed);
    EXPECT_EQ(bonusReached, 0.5f);
    EXPECT_EQ(score, 1);
    EXPECT_EQ(player.texture, nameOfLoad(DeathPicture, 1));
    EXPECT_EQ(player.guard, GuardLow);
    EXPECT_EQ(player.facing, FacingLeft);
    expectFreshGame(starts[0], 1, 5000);

    // Game 2 after a while on the title screen, ended by ESC in its second frame.
    fake.ticks += 2000;
    const Uint32 secondStart = fake.ticks;
    fake.frameMilliseconds = 13;
    delays = 0;
    musicPlayed = false;
    afterDelay = [&](int n) {
        if (n == 1) {
            starts.push_back(takeShot());
            musicPlayed = fake.streams.back()->playing && fake.streams.back()->loopCount == -1;
            holdKeys({SDLK_ESCAPE});
            fake.pushKeyDown(SDLK_ESCAPE);
        }
    };
    runGame();
    ASSERT_EQ(starts.size(), 2u);
    expectFreshGame(starts[1], 2, secondStart);
    EXPECT_TRUE(musicPlayed);
    EXPECT_EQ(fake.count("FSOUND_Stream_Play"), 2);
    EXPECT_TRUE(fake.streams[0]->closed);
    EXPECT_EQ(loadsOf(Background), 1);
    EXPECT_EQ(loadsOf(FighterSheet), 2);
    const std::vector<unsigned>& deleted = fake.deletedTextures;
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), nameOfLoad(DeathPicture, 1)),
              deleted.end());
    const std::vector<const FakeSample*> deathSounds = samplesOf(DeathSound);
    ASSERT_EQ(deathSounds.size(), 2u);
    EXPECT_TRUE(deathSounds[0]->freed);
    EXPECT_FALSE(deathSounds[1]->freed);
}

TEST_F(GameTest, EndOfGameStopsTheMusicThenFreesEveryBall) {
    fake.frameMilliseconds = 1000; // three balls after 20 s
    afterDelay = [](int n) {
        if (n == 21) {
            holdKeys({SDLK_ESCAPE});
            fake.pushKeyDown(SDLK_ESCAPE);
        }
    };

    runGame();

    const auto lastSwap = std::find(fake.calls.rbegin(), fake.calls.rend(), "SDL_GL_SwapBuffers");
    const std::vector<std::string> tail(lastSwap.base(), fake.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"FSOUND_Stream_Stop", "FSOUND_Sample_Free",
                                              "FSOUND_Sample_Free", "FSOUND_Sample_Free"}));
    const std::vector<const FakeSample*> hits = samplesOf(HitSound);
    ASSERT_EQ(hits.size(), 3u);
    for (const FakeSample* hit : hits)
        EXPECT_TRUE(hit->freed);
    for (std::size_t i = 0; i < fake.texturePaths.size(); ++i) {
        if (fake.texturePaths[i].find("Medias/Sprites/Ball") == 0) {
            SCOPED_TRACE(fake.texturePaths[i]);
            EXPECT_NE(std::find(fake.deletedTextures.begin(), fake.deletedTextures.end(),
                                unsigned(i + 1)),
                      fake.deletedTextures.end());
        }
    }
    EXPECT_TRUE(balls.empty());
    EXPECT_FALSE(fake.streams.back()->playing);
    EXPECT_FALSE(fake.streams.back()->closed) << "the next game or the exit closes it";
}

// ---- drawScene ----

TEST_F(GameTest, DrawSceneDrawsBackgroundThenFighterThenBallsInListOrder) {
    level.loadImage(Background);
    player.loadSheet(FighterSheet, 360, 320, 3, 2);
    player.x = 260;
    player.y = 300;
    drawScene();
    EXPECT_EQ(fake.quads.size(), 2u) << "no ball, nothing more";

    fake.quads.clear();
    Ball* older = addBall(100, +1, 0);
    Ball* newer = addBall(120, +1, 0);
    drawScene();
    ASSERT_EQ(fake.quads.size(), 4u);
    EXPECT_EQ(fake.quads[0].texture, level.texture);
    ASSERT_EQ(fake.quads[0].vertices.size(), 4u);
    EXPECT_EQ(fake.quads[0].vertices[2].x, 640.0f);
    EXPECT_EQ(fake.quads[0].vertices[2].y, 480.0f);
    EXPECT_EQ(fake.quads[1].texture, player.texture);
    EXPECT_EQ(fake.quads[2].texture, older->texture);
    EXPECT_EQ(fake.quads[3].texture, newer->texture);
    EXPECT_TRUE(ballCursor == balls.end());
}

// ---- the level ----

TEST_F(GameTest, LevelMusicClosesThePreviousStreamBeforeOpeningTheNext) {
    {
        Level local{};
        local.loadMusic("Medias/Music/Zorvan.mp3", true);
        const std::size_t secondCall = fake.calls.size();
        local.loadMusic("Medias/Music/Other.mp3", false);
        ASSERT_EQ(fake.streams.size(), 2u);
        EXPECT_TRUE(fake.streams[0]->closed);
        EXPECT_FALSE(fake.streams[1]->closed);
        EXPECT_EQ(static_cast<const void*>(local.music), fake.streams[1]);
        EXPECT_EQ(fake.streams[0]->loopCount, -1);
        EXPECT_EQ(fake.streams[1]->loopCount, 0);
        const std::vector<std::string> second(fake.calls.begin() + std::ptrdiff_t(secondCall),
                                              fake.calls.end());
        EXPECT_EQ(second, (std::vector<std::string>{"FSOUND_Stream_Close", "FSOUND_Stream_Open"}));
    }
    EXPECT_TRUE(fake.streams[1]->closed) << "the destructor closes the last stream";
}

TEST_F(GameTest, LevelBackgroundLoadsOnceEvenFromAnotherPath) {
    level.loadImage(Background);
    const GLuint texture = level.texture;
    level.loadImage("Medias/Backgrounds/zorvan.png");

    ASSERT_EQ(fake.texturePaths, std::vector<std::string>{Background});
    EXPECT_EQ(fake.textureFormats[0], unsigned(GL_RGB));
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(level.texture, texture);
}

TEST_F(GameTest, LevelMissingFilesEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fake.missing = {Background, "Medias/Music/Zorvan.mp3"};
    EXPECT_EXIT(level.loadImage(Background), ::testing::ExitedWithCode(3),
                "^Erreur dans le chargement de l'image de l'arriere plan\n$");
    EXPECT_EXIT(level.loadMusic("Medias/Music/Zorvan.mp3", true), ::testing::ExitedWithCode(4),
                "^Erreur dans le chargement de la musique du niveau\n$");
}

} // namespace
