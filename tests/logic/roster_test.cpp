// The list of balls in play: launching, replacing the balls that left the screen, the
// difficulty schedule and the clean-up at the end of a game.
#include "fake_platform.h"

#include "actors/roster.h"
#include "core/counters.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs the ball list through launches, range checks, timed steps and clean-up, with a scripted
// clock and recorded platform calls in place of real ones. The tests and the game code share the
// globals balls, ballCursor, difficultyStep, speedBonus and gameStartTicks, so the world is reset
// around each test, and again wherever a test loops over seeds or cases. A typical test launches
// with spawnBall, sets positions or fake.ticks by hand, calls updateSchedule, then reads the list
// and the fake's records.
class RosterTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGameWorld(); }
    void TearDown() override { resetGameWorld(); }
};

std::vector<Ball*> ballsInOrder() {
    return std::vector<Ball*>(balls.begin(), balls.end());
}

// Textures are numbered from 1 in load order after a reset, and each launch loads one, so the
// number tells which launch a ball came from.
std::vector<unsigned> texturesInOrder() {
    std::vector<unsigned> textures;
    for (const Ball* ball : balls)
        textures.push_back(ball->texture);
    return textures;
}

// Side and direction must agree. Exact float comparison works because -60 and 640 are
// representable and a ball just launched has not moved yet.
bool atALaunchEdge(const Ball& ball) {
    return (ball.x == -60.0f && ball.direction == +1) || (ball.x == 640.0f && ball.direction == -1);
}

} // namespace

TEST_F(RosterTest, LaunchDrawsSideResetAndPictureFromRandInThatOrder) {
    std::set<int> sides, pictures;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        resetGameWorld();
        std::srand(seed);
        spawnBall(0.25f);
        // Taken right after the launch, this is the sixth number of the seed if the launch drew
        // five. The replay below draws five itself and compares its own sixth with this one.
        const int next = std::rand();

        std::srand(seed);
        // The draws in order are side, frequency, amplitude, speed and picture. For example, 7 is
        // odd and launches from the left, 50 gives 1/(10 + 30) = 0.025 as frequency, and 12 picks
        // 12 % 5 + 1, Ball3.png.
        int r[5];
        for (int& value : r)
            value = std::rand();
        ASSERT_EQ(balls.size(), 1u);
        const Ball& ball = *balls.back();
        const bool left = r[0] % 2 == 1;
        EXPECT_EQ(ball.x, left ? -60.0f : 640.0f);
        EXPECT_EQ(ball.direction, left ? +1 : -1);
        EXPECT_EQ(ball.frequency, static_cast<float>(1.0 / (r[1] % 40 + 30)));
        EXPECT_EQ(ball.amplitude, r[2] % 140 + 5);
        EXPECT_EQ(ball.speed, r[3] % 13 + 10);
        ASSERT_EQ(fake.texturePaths.size(), 1u);
        EXPECT_EQ(fake.texturePaths[0],
                  "Medias/Sprites/Ball" + std::to_string(r[4] % 5 + 1) + ".png");
        EXPECT_EQ(next, std::rand()) << "a launch must draw exactly five numbers";
        EXPECT_EQ(ball.bonus, 0.25f);
        EXPECT_EQ(ball.y, 430.0f);
        EXPECT_EQ(ball.width, 44);
        EXPECT_EQ(ball.height, 44);
        EXPECT_EQ(ball.columns, 1);
        EXPECT_EQ(ball.rows, 1);
        ASSERT_EQ(fake.samples.size(), 1u);
        EXPECT_EQ(fake.samples[0]->path, "Medias/Sounds/Hit.mp3");
        // The whole call log is compared, so a launch that read the clock or loaded the sound
        // first would fail here.
        EXPECT_EQ(fake.calls, (std::vector<std::string>{"loadTexture", "FSOUND_Sample_Load"}));
        sides.insert(left);
        pictures.insert(r[4] % 5);
    }
    EXPECT_EQ(sides.size(), 2u) << "the seeds should launch from both sides";
    EXPECT_EQ(pictures.size(), 5u) << "the seeds should pick every picture";
}

TEST_F(RosterTest, LaunchAppendsAtTheBackAndLeavesTheCursorAlone) {
    spawnBall(0.0f);
    ballCursor = balls.begin();
    Ball* first = balls.front();
    spawnBall(0.0f);
    spawnBall(0.0f);
    EXPECT_EQ(texturesInOrder(), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_TRUE(ballCursor == balls.begin());
    EXPECT_EQ(*ballCursor, first);
}

// x is truncated toward zero before the -60..640 test.
TEST_F(RosterTest, BallsOutsideTheRangeAreReplacedInThePass) {
    struct Case {
        float x;
        bool stays;
    };
    // -60.9 truncates to -60 and stays, while -61.0 is the first whole value outside; 640.9 and
    // 641.0 mirror this on the right.
    const Case cases[] = {
        {-60.9f, true},  {640.9f, true},  {-60.0f, true}, {640.0f, true}, {-0.5f, true},
        {-61.0f, false}, {641.0f, false}, {-1e6f, false}, {1e6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        resetGameWorld();
        spawnBall(0.0f);
        balls.front()->x = c.x;
        updateSchedule();
        ASSERT_EQ(balls.size(), 1u);
        if (c.stays) {
            EXPECT_EQ(balls.front()->texture, 1u);
            EXPECT_TRUE(fake.deletedTextures.empty());
            EXPECT_EQ(fake.liveSamples(), 1);
        } else {
            EXPECT_EQ(balls.front()->texture, 2u);
            EXPECT_EQ(fake.deletedTextures, (std::vector<unsigned>{1}));
            EXPECT_TRUE(fake.samples[0]->freed);
            EXPECT_EQ(fake.liveSamples(), 1);
        }
        // The pass walks with the shared cursor and must leave it at the end whether or not it
        // replaced a ball.
        EXPECT_TRUE(ballCursor == balls.end());
    }
}

TEST_F(RosterTest, ReplacementsOnEitherEdgeStayInThePassThatLaunchedThem) {
    std::set<float> edges;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        resetGameWorld();
        spawnBall(0.0f);
        balls.front()->x = -100.0f;
        // Seeding after the first launch makes the replacement's side depend on the seed's first
        // number.
        std::srand(seed);
        updateSchedule();
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_TRUE(atALaunchEdge(*balls.front()));
        // One load is the first launch and one its replacement. A third would mean the pass
        // reached the new ball at the back and judged -60 or 640 to be outside.
        EXPECT_EQ(fake.texturePaths.size(), 2u) << "the replacement must not be replaced";
        edges.insert(balls.front()->x);
    }
    EXPECT_EQ(edges.size(), 2u) << "the seeds should launch on both edges";
}

TEST_F(RosterTest, BallsLeavingTogetherAreAllReplacedBehindTheSurvivors) {
    for (int i = 0; i < 4; ++i)
        spawnBall(0.0f);
    // These pointers serve only to place the balls before the pass; the first and third are
    // destroyed by it and must not be read afterwards.
    const std::vector<Ball*> before = ballsInOrder();
    before[0]->x = -70.0f;
    before[2]->x = 700.0f;
    before[1]->x = 320.0f;
    updateSchedule();
    // Survivors 2 and 4 keep their order; 1's replacement (5) lines up before 3's (6).
    EXPECT_EQ(texturesInOrder(), (std::vector<unsigned>{2, 4, 5, 6}));
    EXPECT_EQ(fake.deletedTextures, (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(fake.liveSamples(), 4);
    EXPECT_EQ(balls.front()->x, 320.0f);
}

// A game that runs without pause: one step per 10 s, checked on both sides of each
// step, also when the tick count wraps around during the game.
TEST_F(RosterTest, ScheduleAddsTwoBallsThenRaisesTheBonus) {
    struct Row {
        Uint32 sinceStart;
        int step;
        size_t balls;
        float bonus;
    };
    // A step falls due exactly at its multiple of 10 s. The last row jumps from 60 s to 200 s, yet
    // the single call moves only from step 6 to 7, giving a bonus of 0.5 * (7 - 2) = 2.5.
    const Row rows[] = {
        {0, 0, 1, 0.0f},     {9999, 0, 1, 0.0f},  {10000, 1, 2, 0.0f}, {19999, 1, 2, 0.0f},
        {20000, 2, 3, 0.0f}, {29999, 2, 3, 0.0f}, {30000, 3, 3, 0.5f}, {39999, 3, 3, 0.5f},
        {40000, 4, 3, 1.0f}, {50000, 5, 3, 1.5f}, {60000, 6, 3, 2.0f}, {200000, 7, 3, 2.5f},
    };
    // The second start lies 5296 ms before the 32-bit wrap, so the row at 9999 already reads a
    // tick count of 4703. Only unsigned subtraction gives the right elapsed time there.
    const Uint32 starts[] = {1000u, 4294962000u};
    for (Uint32 start : starts) {
        SCOPED_TRACE(start);
        resetGameWorld();
        gameStartTicks = start;
        spawnBall(0.0f);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.sinceStart);
            fake.ticks = start + row.sinceStart;
            updateSchedule();
            EXPECT_EQ(difficultyStep, row.step);
            EXPECT_EQ(balls.size(), row.balls);
            EXPECT_EQ(speedBonus, row.bonus);
        }
        EXPECT_EQ(fake.texturePaths.size(), 3u) << "no fourth ball, ever";
    }
}

TEST_F(RosterTest, ClockJumpIsMadeUpOneStepPerTestPerCall) {
    spawnBall(0.0f);
    fake.ticks = 5000;
    updateSchedule();
    EXPECT_EQ(balls.size(), 1u);

    fake.ticks = 35000;
    // Emptied so that the count below covers this one call.
    fake.calls.clear();
    updateSchedule(); // only the second ball
    EXPECT_EQ(fake.count("SDL_GetTicks"), 2) << "the bonus test reads the clock again";
    EXPECT_EQ(difficultyStep, 1);
    EXPECT_EQ(balls.size(), 2u);
    EXPECT_EQ(speedBonus, 0.0f);

    // The ball test runs first and moves step 1 to 2; the bonus test then finds step 2 with 35 s
    // elapsed and moves on to 3 in the same call.
    updateSchedule(); // the third ball, and with the second reading the first bonus
    EXPECT_EQ(difficultyStep, 3);
    EXPECT_EQ(balls.size(), 3u);
    EXPECT_EQ(speedBonus, 0.5f);

    updateSchedule(); // nothing more is due
    EXPECT_EQ(difficultyStep, 3);
    EXPECT_EQ(balls.size(), 3u);
    EXPECT_EQ(speedBonus, 0.5f);
}

TEST_F(RosterTest, BonusReachesOnlyReplacements) {
    speedBonus = 1.5f; // even with a bonus pending, the extra balls come without one
    spawnBall(0.0f);
    fake.ticks = 10000;
    updateSchedule();
    fake.ticks = 20000;
    updateSchedule();
    ASSERT_EQ(balls.size(), 3u);
    for (const Ball* ball : balls)
        EXPECT_EQ(ball->bonus, 0.0f);

    // Back to zero so that the step at 30 s yields exactly 0.5.
    speedBonus = 0.0f;
    fake.ticks = 30000;
    updateSchedule();
    ASSERT_EQ(speedBonus, 0.5f);
    for (const Ball* ball : balls)
        EXPECT_EQ(ball->bonus, 0.0f) << "balls in play keep their launch bonus";

    // The second ball leaves, so its replacement, the fourth launch, joins at the back with the
    // bonus now in force. The clock stands still, so no further step alters that bonus.
    ballsInOrder()[1]->x = 900.0f;
    updateSchedule();
    const std::vector<Ball*> after = ballsInOrder();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0]->bonus, 0.0f);
    EXPECT_EQ(after[1]->bonus, 0.0f);
    EXPECT_EQ(after[2]->bonus, 0.5f);
    EXPECT_EQ(after[2]->texture, 4u);
}

TEST_F(RosterTest, ClearBallsDestroysEveryBallAndResetsTheSchedule) {
    for (int i = 0; i < 3; ++i)
        spawnBall(0.0f);
    difficultyStep = 4;
    speedBonus = 1.0f;
    clearBalls();
    EXPECT_TRUE(balls.empty());
    EXPECT_EQ(fake.deletedTextures, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(fake.liveSamples(), 0);
    EXPECT_EQ(difficultyStep, 0);
    EXPECT_EQ(speedBonus, 0.0f);

    // The next game starts again from the first step.
    gameStartTicks = fake.ticks = 90000;
    // Start and clock are equal, so no time has elapsed and the update must add nothing.
    spawnBall(0.0f);
    updateSchedule();
    EXPECT_EQ(balls.size(), 1u);
    EXPECT_EQ(difficultyStep, 0);
}

// Frames of a game (motion, then the schedule) for 70 s: the roster always holds the
// balls the schedule calls for, none of them off the screen, and the same seed plays
// the same frames.
TEST_F(RosterTest, LongGameKeepsTheRosterInShapeAndRepeatsForTheSameSeed) {
    // 5384 frames; the last update sees 5383 * 13 = 69979 ms, so the game ends on step 6.
    const int frames = 70000 / 13;
    auto play = [frames](unsigned seed) {
        resetGameWorld();
        std::srand(seed);
        std::vector<float> trace;
        spawnBall(0.0f);
        for (int frame = 0; frame < frames; ++frame) {
            for (Ball* ball : balls)
                ball->advance();
            // Must follow the motion: balls that just left are replaced here, before the range
            // check below looks at them.
            updateSchedule();
            fake.ticks += 13;
            // The clock has already moved on, so 13 is taken off to get the time the update saw.
            // Frame 769 saw 9997 ms, step 0; frame 770 saw 10010 ms, step 1.
            const int expectedStep = static_cast<int>((fake.ticks - 13) / 10000);
            EXPECT_EQ(difficultyStep, expectedStep);
            EXPECT_EQ(balls.size(), static_cast<size_t>(1 + std::min(difficultyStep, 2)));
            EXPECT_EQ(speedBonus, 0.5f * std::max(0, difficultyStep - 2));
            for (const Ball* ball : balls) {
                const int xi = static_cast<int>(ball->x);
                EXPECT_TRUE(xi >= -60 && xi <= 640) << ball->x;
                trace.push_back(ball->x);
                trace.push_back(ball->y);
            }
            // Stops at the first bad frame instead of reporting thousands more.
            if (testing::Test::HasFailure())
                break;
        }
        // The schedule accounts for three launches, so more than ten needs at least eight
        // replacements.
        EXPECT_GT(fake.texturePaths.size(), 10u) << "balls should cross and be replaced";
        return trace;
    };
    const std::vector<float> first = play(4242);
    EXPECT_EQ(play(4242), first);
    // Guards against a trace that ignores the seed, which would make the equality above pass for
    // nothing.
    EXPECT_NE(play(4243), first);
}
