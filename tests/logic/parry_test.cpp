// checkBall's zones and guard windows, and the death sequence, for a fighter placed as a
// game places him: at (260, 300), cells 120 wide, balls 44 wide.
#include "fake_platform.h"

#include "actors/parry.h"
#include "actors/player.h"
#include "actors/roster.h"
#include "core/counters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

const int BallSize = 44;
const char DeathPicture[] = "Medias/Sprites/Die.png";

void placeFighter(Guard guard, Facing facing) {
    player.loadSheet("Medias/Sprites/Zozidizi.png", 360, 320, 3, 2);
    player.loadSound("Medias/Sounds/Die.mp3");
    player.x = 260;
    player.y = 300;
    player.guard = guard;
    player.facing = facing;
}

// A ball appended to balls. speed is in tenths of a pixel per frame; with no hop
// amplitude its top is 420 after every motion step.
Ball* addBall(float x, float y, int direction, int speed) {
    Ball* ball = new Ball();
    ball->loadImage("Medias/Sprites/Ball1.png", BallSize, BallSize, 1, 1);
    ball->loadSound("Medias/Sounds/Hit.mp3");
    ball->x = x;
    ball->y = y;
    ball->direction = direction;
    ball->speed = speed;
    balls.push_back(ball);
    return ball;
}

int timesPlayed(const FSOUND_SAMPLE* sample) {
    return int(std::count(fake.played.begin(), fake.played.end(), sample));
}

// One frame of the game's ball pass for the last ball in the list.
bool stepLastBall() {
    ballCursor = std::prev(balls.end());
    (*ballCursor)->advance();
    return checkBall();
}

// Where call is first logged from index from on; the log's size when it is not.
std::size_t callIndex(const std::string& call, std::size_t from) {
    const auto begin = fake.calls.begin() + std::ptrdiff_t(from);
    return std::size_t(std::find(begin, fake.calls.end(), call) - fake.calls.begin());
}

int loadsOf(const std::string& path) {
    return int(std::count(fake.texturePaths.begin(), fake.texturePaths.end(), path));
}

class ParryTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGameWorld(); }
    void TearDown() override { resetGameWorld(); }
};

enum Outcome { Nothing, Parried, Killed };

struct ZoneCase {
    const char* name;
    float x, y;
    int direction;
    Guard guard;
    Facing facing;
    Outcome outcome;
};

// gtest names the case in its messages.
void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << c.name;
}

const ZoneCase ZoneCases[] = {
    // The body (290..350) kills at any height, whatever the guard and the way he faces.
    {"BodyKillsHighUp", 300, 0, -1, GuardHigh, FacingRight, Killed},
    {"BodyKillsOnTheFloorMovingAway", 300, 420, +1, GuardLow, FacingRight, Killed},
    {"LeftEdge349_9TruncatesIntoTheBody", 349.9f, 350, -1, GuardMiddle, FacingRight, Killed},
    {"LeftEdge350IsStillMargin", 350, 350, -1, GuardMiddle, FacingRight, Parried},
    {"RightEdge290IsStillMargin", 246, 350, +1, GuardMiddle, FacingLeft, Parried},
    {"RightEdge291IsBody", 247, 350, +1, GuardMiddle, FacingLeft, Killed},
    // The reach (260..380).
    {"LeftEdge379InReach", 379, 350, -1, GuardMiddle, FacingRight, Parried},
    {"LeftEdge380OutOfReach", 380, 350, -1, GuardMiddle, FacingRight, Nothing},
    {"RightEdge261InReach", 217, 350, +1, GuardMiddle, FacingLeft, Parried},
    {"RightEdge260OutOfReach", 216, 350, +1, GuardMiddle, FacingLeft, Nothing},
    // The front is the way the ball travels against the facing, not the side it is on.
    {"MovingLeftWhileHeFacesLeft", 379, 350, -1, GuardMiddle, FacingLeft, Nothing},
    {"MovingRightWhileHeFacesRight", 217, 350, +1, GuardMiddle, FacingRight, Nothing},
    {"BehindHimMovingLeftWhileHeFacesRight", 220, 350, -1, GuardMiddle, FacingRight, Parried},
    {"BehindHimMovingRightWhileHeFacesLeft", 360, 350, +1, GuardMiddle, FacingLeft, Parried},
    // Middle guard: 320 < top < 390, on the truncated top.
    {"MiddleTop320", 379, 320, -1, GuardMiddle, FacingRight, Nothing},
    {"MiddleTop320_9", 379, 320.9f, -1, GuardMiddle, FacingRight, Nothing},
    {"MiddleTop321", 379, 321, -1, GuardMiddle, FacingRight, Parried},
    {"MiddleTop389_9", 379, 389.9f, -1, GuardMiddle, FacingRight, Parried},
    {"MiddleTop390", 379, 390, -1, GuardMiddle, FacingRight, Nothing},
    // Low guard: top > 360, no upper bound.
    {"LowTop350", 379, 350, -1, GuardLow, FacingRight, Nothing},
    {"LowTop360", 379, 360, -1, GuardLow, FacingRight, Nothing},
    {"LowTop361", 379, 361, -1, GuardLow, FacingRight, Parried},
    {"LowTop470", 379, 470, -1, GuardLow, FacingRight, Parried},
    // High guard: top < 355, no lower bound.
    {"HighTop355", 379, 355, -1, GuardHigh, FacingRight, Nothing},
    {"HighTop354_9", 379, 354.9f, -1, GuardHigh, FacingRight, Parried},
    {"HighTop354", 379, 354, -1, GuardHigh, FacingRight, Parried},
    {"HighTop0", 379, 0, -1, GuardHigh, FacingRight, Parried},
};

class CheckBallZones : public ParryTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(CheckBallZones, ParriesKillsOrLetsThrough) {
    const ZoneCase& c = GetParam();
    placeFighter(c.guard, c.facing);
    Ball* ball = addBall(c.x, c.y, c.direction, 0);
    ballCursor = balls.begin();

    EXPECT_EQ(checkBall(), c.outcome == Killed);

    EXPECT_EQ(score, c.outcome == Parried ? 1 : 0);
    EXPECT_EQ(ball->direction, c.outcome == Parried ? -c.direction : c.direction);
    EXPECT_EQ(timesPlayed(ball->hitSound), c.outcome == Parried ? 1 : 0);
    EXPECT_EQ(timesPlayed(player.dieSound), c.outcome == Killed ? 1 : 0);
    EXPECT_EQ(loadsOf(DeathPicture), c.outcome == Killed ? 1 : 0);
    EXPECT_EQ(ball->x, c.x) << "checkBall never moves a ball, and this one has no speed";
    if (c.outcome != Killed) {
        EXPECT_EQ(ball->y, c.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Fighter260x300, CheckBallZones, ::testing::ValuesIn(ZoneCases),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ParryTest, BallParriedAgainWhenHeTurnsToFaceItWithinReach) {
    placeFighter(GuardLow, FacingRight);
    Ball* ball = addBall(372, 0, -1, 10); // one pixel a frame, top 420 after each step

    EXPECT_FALSE(stepLastBall()); // left edge 371, coming at his front
    EXPECT_EQ(score, 1);
    EXPECT_EQ(ball->direction, +1);
    // On its way out it is behind his facing: not parried again.
    EXPECT_FALSE(stepLastBall());
    EXPECT_FALSE(stepLastBall());
    EXPECT_EQ(score, 1);

    Uint8 keys[SDLK_LAST] = {};
    keys[SDLK_LEFT] = 1;
    player.handleKeys(keys);
    ASSERT_EQ(player.facing, FacingLeft);
    ASSERT_EQ(player.guard, GuardLow);

    EXPECT_FALSE(stepLastBall()); // left edge 374, still within reach
    EXPECT_EQ(score, 2);
    EXPECT_EQ(ball->direction, -1) << "sent back toward the body";
    EXPECT_EQ(timesPlayed(ball->hitSound), 2);
    EXPECT_EQ(ball->x, 374.0f);
}

// ---- the death sequence ----

// Quads drawn by the time of each frame-clock wait, and the clock when a sheet loads.
std::vector<std::size_t> quadsAtDelay;
Uint32 loadMilliseconds = 0;

struct DeathTiming {
    const char* name;
    Uint32 startTicks;
    Uint32 loadMilliseconds; // the clock moves by this while the death picture loads
    Uint32 frameMilliseconds;
    int frames;
};

// gtest names the case in its messages.
void PrintTo(const DeathTiming& c, std::ostream* os) {
    *os << c.name;
}

const DeathTiming DeathTimings[] = {
    {"At13ms", 1000, 0, 13, 231}, // 3000 / 13 rounded up
    {"At14ms", 1000, 0, 14, 215},
    {"ClockWrapsMeanwhile", 0xFFFFFF00u, 0, 13, 231},
    {"SlowLoadLeavesOneFrame", 1000, 2999, 13, 1},
    {"LoadOf3000msLeavesNone", 1000, 3000, 13, 0},
    {"LongerLoadLeavesNone", 1000, 5000, 13, 0},
};

class DeathSequence : public ParryTest, public ::testing::WithParamInterface<DeathTiming> {
  protected:
    void SetUp() override {
        ParryTest::SetUp();
        quadsAtDelay.clear();
        loadMilliseconds = 0;
    }
};

// A ball in his body: checkBall plays the death. It stays in the death picture's body for
// a while, so a ball tested meanwhile would kill again. Two more balls roll on with it.
TEST_P(DeathSequence, RunsThreeSecondsOfFramesWithTheBallsRollingOn) {
    const DeathTiming& t = GetParam();
    placeFighter(GuardMiddle, FacingLeft);
    Ball* killer = addBall(300, 350, +1, 10);
    Ball* other = addBall(217, 420, +1, 10);
    addBall(700, 420, +1, 10); // off the screen: the death sequence neither removes nor replaces it
    fake.pushKeyDown(SDLK_ESCAPE);
    fake.pushQuit();
    fake.ticks = t.startTicks;
    fake.frameMilliseconds = t.frameMilliseconds;
    loadMilliseconds = t.loadMilliseconds;
    fake.onLoadTexture = [] { fake.ticks += loadMilliseconds; };
    fake.onDelay = [] { quadsAtDelay.push_back(fake.quads.size()); };
    const std::size_t callsBefore = fake.calls.size();
    ballCursor = balls.begin();

    EXPECT_TRUE(checkBall());

    EXPECT_EQ(fake.count("SDL_GL_SwapBuffers"), t.frames);
    EXPECT_EQ(fake.count("SDL_framerateDelay"), t.frames);
    const Uint32 elapsed = fake.ticks - t.startTicks;
    EXPECT_GE(elapsed, 3000u);
    if (t.frames > 0) {
        EXPECT_LT(elapsed, 3000u + t.frameMilliseconds);
    }
    // Nothing is read, tested or shown meanwhile.
    EXPECT_EQ(fake.count("SDL_PollEvent"), 0);
    EXPECT_EQ(fake.events.size(), 2u);
    EXPECT_EQ(fake.count("SDL_WM_SetCaption"), 0);
    EXPECT_EQ(loadsOf(DeathPicture), 1);
    EXPECT_EQ(timesPlayed(other->hitSound), 0);
    EXPECT_EQ(score, 0);
    // The death sound starts before the first frame.
    ASSERT_EQ(fake.played.size(), 1u);
    EXPECT_EQ(fake.played[0], static_cast<const void*>(player.dieSound));
    EXPECT_LT(callIndex("FSOUND_PlaySound", callsBefore),
              callIndex("SDL_framerateDelay", callsBefore));
    // Every ball advances one pixel and spins two degrees per frame.
    EXPECT_EQ(killer->x, 300.0f + float(t.frames));
    EXPECT_EQ(other->x, 217.0f + float(t.frames));
    EXPECT_EQ(killer->angle, 2.0f * float(t.frames));
    EXPECT_EQ(player.guard, GuardMiddle);
    EXPECT_EQ(player.facing, FacingLeft);
    EXPECT_EQ(player.x, 255);
    EXPECT_EQ(player.y, 435);
    EXPECT_EQ(balls.size(), 3u);
    EXPECT_EQ(loadsOf("Medias/Sprites/Ball1.png"), 3);

    // Each frame is drawn before its wait: background, death picture, then the balls.
    const std::size_t perFrame = 5;
    ASSERT_EQ(quadsAtDelay.size(), std::size_t(t.frames));
    ASSERT_EQ(fake.quads.size(), perFrame * std::size_t(t.frames));
    const unsigned deathTexture = player.texture;
    for (int frame = 0; frame < t.frames; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(quadsAtDelay[std::size_t(frame)], perFrame * std::size_t(frame + 1));
        const FakeQuad& fighter = fake.quads[perFrame * std::size_t(frame) + 1];
        EXPECT_EQ(fighter.texture, deathTexture);
        ASSERT_EQ(fighter.vertices.size(), 4u);
        EXPECT_EQ(fighter.vertices[0].x, 255.0f);
        EXPECT_EQ(fighter.vertices[0].y, 435.0f);
        EXPECT_EQ(fighter.vertices[2].x, 411.0f);
        EXPECT_EQ(fighter.vertices[2].y, 467.0f);
        EXPECT_EQ(fake.quads[perFrame * std::size_t(frame) + 2].texture, killer->texture);
        EXPECT_EQ(fake.quads[perFrame * std::size_t(frame) + 2].rotation, 2.0f * float(frame + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Clock, DeathSequence, ::testing::ValuesIn(DeathTimings),
                         [](const ::testing::TestParamInfo<DeathTiming>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ParryTest, DeathPictureIsOneCellOf156By32WithAlpha) {
    placeFighter(GuardHigh, FacingRight);
    addBall(300, 350, -1, 0);
    ballCursor = balls.begin();

    ASSERT_TRUE(checkBall());

    ASSERT_EQ(fake.texturePaths.back(), DeathPicture);
    EXPECT_EQ(fake.textureFormats.back(), unsigned(GL_RGBA));
    EXPECT_EQ(player.texture, fake.nextTexture - 1);
    EXPECT_EQ(player.source.x, 0);
    EXPECT_EQ(player.source.y, 0);
    EXPECT_EQ(player.source.w, 156);
    EXPECT_EQ(player.source.h, 32);
}

TEST_F(ParryTest, MissingDeathPictureEndsTheProcessWithStatus3) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    placeFighter(GuardMiddle, FacingRight);
    addBall(300, 350, -1, 0);
    ballCursor = balls.begin();
    fake.missing.push_back(DeathPicture);

    EXPECT_EXIT(checkBall(), ::testing::ExitedWithCode(3),
                "^Erreur dans le chargement de l'image du joueur\n$");
}

} // namespace
