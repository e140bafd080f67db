// One ball on its own: launch values, the motion step, the spin and its quad, the
// rebound, loading and releasing its picture and sound.
#include "fake_platform.h"

#include "actors/ball.h"
#include "media/level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

const char* const HitSoundPath = "Medias/Sounds/Hit.mp3";
const char* const BallPicturePath = "Medias/Sprites/Ball3.png";
// At frequency 1/50 the sine peaks when the phase reaches HalfPi * 50, about 78.54, which is how
// the height test picks its phases.
const double HalfPi = 1.5707963267948966;

// A ball local to a test body is destroyed before TearDown runs, so its destructor can still mark
// its sample freed. The reset that follows then deletes the sample records.
class BallTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGameWorld(); }
    void TearDown() override { resetGameWorld(); }
};

// A ball with chosen launch values, as if reset had drawn them.
Ball makeBall(int speed, float bonus, int direction) {
    // No picture or sound is loaded here. A test that needs a texture name or a sample sets or
    // loads it on the returned ball.
    Ball ball{};
    ball.width = 44;
    ball.height = 44;
    ball.columns = 1;
    ball.rows = 1;
    ball.speed = speed;
    ball.bonus = bonus;
    ball.direction = direction;
    ball.amplitude = 100;
    ball.frequency = static_cast<float>(1.0 / 50);
    ball.x = 300.0f;
    ball.y = 420.0f;
    return ball;
}

// The moving fields, stepped straight from the game's rules: double arithmetic, each
// result stored as float, phase first and the sine read from the stored phase.
struct Path {
    // Holds the expected position apart from the ball, so an error in one frame stays visible in
    // the frames after it instead of being copied over.
    float x, y, phase, angle;
};

// With speed 10, bonus 0.5 and direction -1, v is 10.5: the phase grows by 1.05 while x falls by
// 1.05. The direction never enters the phase, so the hop runs on the same way after a rebound.
void stepPath(Path& p, const Ball& ball) {
    // The sum is taken in double. Added as floats, a bonus such as 1.3f would be rounded once more
    // before the division, and the exact comparison could miss by a bit.
    const double v = ball.speed + static_cast<double>(ball.bonus);
    p.phase = static_cast<float>(p.phase + v / 10.0);
    p.x = static_cast<float>(p.x + v * ball.direction / 10.0);
    // The product is rounded to float before the sine is taken; keeping it in double could change
    // the last bit of y.
    const float a = static_cast<float>(static_cast<double>(p.phase) * ball.frequency);
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    p.y = static_cast<float>(420.0 - ball.amplitude * std::fabs(static_cast<double>(s)));
}

// Kept apart from stepPath because the angle changes in draw, not in advance. The step is twice
// the motion step, signed by the direction: speed 10 and bonus 0.5 give 2.1 degrees a draw.
void spinPath(Path& p, const Ball& ball) {
    const double v = ball.speed + static_cast<double>(ball.bonus);
    p.angle = static_cast<float>(p.angle + v * 2 * ball.direction / 10.0);
}

} // namespace

// Runs reset from a known seed, then seeds again and draws the same numbers by hand. Each value
// has its own modulus and offset, so a changed order of draws gives other values.
TEST_F(BallTest, ResetTakesFrequencyAmplitudeSpeedFromRandInThatOrder) {
    struct Case {
        unsigned seed;
        int xStart;
        int direction;
        float bonus;
    };
    const Case cases[] = {
        {1, -60, +1, 0.0f}, {7, 640, -1, 0.5f}, {12345, -60, +1, 2.5f}, {99, 640, -1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::srand(c.seed);
        Ball ball{};
        ball.reset(c.xStart, c.direction, c.bonus);
        // Taken before the second srand: this is the fourth number of the sequence only if reset
        // used three.
        const int next = std::rand();

        std::srand(c.seed);
        const int r1 = std::rand();
        const int r2 = std::rand();
        const int r3 = std::rand();
        EXPECT_EQ(ball.frequency, static_cast<float>(1.0 / (r1 % 40 + 30)));
        EXPECT_EQ(ball.amplitude, r2 % 140 + 5);
        EXPECT_EQ(ball.speed, r3 % 13 + 10);
        EXPECT_EQ(next, std::rand()) << "reset must draw exactly three numbers";
        EXPECT_EQ(ball.x, static_cast<float>(c.xStart));
        // A launched ball starts 10 below the 420 floor line. The first advance computes y afresh
        // from the sine, so this value lasts until then.
        EXPECT_EQ(ball.y, 430.0f);
        EXPECT_EQ(ball.direction, c.direction);
        EXPECT_EQ(ball.bonus, c.bonus);
    }
}

// Over many launches every value stays in range and both ends of each range turn up.
TEST_F(BallTest, LaunchValuesCoverTheirRangesExactly) {
    // The fixed seed makes the run repeatable for a given rand. The widest range has 140 values,
    // so 20000 launches leave practically no chance of missing an end.
    std::srand(2024);
    // The starting minima and maxima lie outside the real ranges, so the first launch replaces
    // them.
    float minFrequency = 1, maxFrequency = 0;
    int minAmplitude = 1000, maxAmplitude = -1, minSpeed = 1000, maxSpeed = -1;
    for (int i = 0; i < 20000; ++i) {
        Ball ball{};
        ball.reset(640, -1, 0.0f);
        minFrequency = std::min(minFrequency, ball.frequency);
        maxFrequency = std::max(maxFrequency, ball.frequency);
        minAmplitude = std::min(minAmplitude, ball.amplitude);
        maxAmplitude = std::max(maxAmplitude, ball.amplitude);
        minSpeed = std::min(minSpeed, ball.speed);
        maxSpeed = std::max(maxSpeed, ball.speed);
    }
    // The smallest frequency comes from the largest divisor, 39 + 30 = 69, and the largest from 0
    // + 30. Likewise the amplitude ends at 139 + 5 = 144 and the speed at 12 + 10 = 22.
    EXPECT_EQ(minFrequency, static_cast<float>(1.0 / 69));
    EXPECT_EQ(maxFrequency, static_cast<float>(1.0 / 30));
    EXPECT_EQ(minAmplitude, 5);
    EXPECT_EQ(maxAmplitude, 144);
    EXPECT_EQ(minSpeed, 10);
    EXPECT_EQ(maxSpeed, 22);
}

TEST_F(BallTest, MotionStepMovesByATenthOfTheSpeed) {
    struct Case {
        int speed;
        float bonus;
        int direction;
        float dx; // exact change of x, and of phase in size
    };
    // Speeds that are multiples of 10, without bonus, give whole steps that a float holds exactly,
    // so plain equality is enough: 300 becomes 299, 301 or 298.
    const Case cases[] = {{10, 0.0f, -1, -1.0f}, {10, 0.0f, +1, 1.0f}, {20, 0.0f, -1, -2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " direction " << c.direction);
        Ball ball = makeBall(c.speed, c.bonus, c.direction);
        ball.phase = 5.0f;
        ball.advance();
        EXPECT_EQ(ball.x, 300.0f + c.dx);
        // The phase rises even when the ball moves left: with direction -1, x drops by 1 and the
        // phase still goes from 5 to 6.
        EXPECT_EQ(ball.phase, 5.0f + std::fabs(c.dx));
    }
}

// y is 420 - amplitude * |sin(phase * frequency)|, read after the phase step.
TEST_F(BallTest, HeightFollowsTheSineOfTheNewPhase) {
    struct Case {
        float phaseBefore;
        float frequency;
        int amplitude;
        float y;
    };
    const float halfPiPhase = static_cast<float>(HalfPi * 50); // |sin| rounds to 1
    const Case cases[] = {
        {-1.0f, static_cast<float>(1.0 / 50), 144, 420.0f}, // phase 0: on the floor line
        {halfPiPhase - 1, static_cast<float>(1.0 / 50), 144, 420.0f - 144},
        {halfPiPhase - 1, static_cast<float>(1.0 / 50), 5, 420.0f - 5},
        {-halfPiPhase - 1, static_cast<float>(1.0 / 50), 77, 420.0f - 77}, // |sin(-pi/2)|
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phaseBefore);
        // Speed 10 without bonus adds exactly 1 to the phase, which is why the cases start 1 below
        // the phase they aim at. A sine read before the phase step would give other heights.
        Ball ball = makeBall(10, 0.0f, +1);
        ball.phase = c.phaseBefore;
        ball.frequency = c.frequency;
        ball.amplitude = c.amplitude;
        ball.advance();
        EXPECT_EQ(ball.y, c.y);
    }
}

TEST_F(BallTest, FirstStepAfterLaunchLiftsTheBallToTheFloorLineOrAbove) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        Ball ball{};
        // Odd seeds launch from the left edge to the right, even seeds from the right edge to the
        // left, so both sides are tried 100 times.
        ball.reset(seed % 2 ? -60 : 640, seed % 2 ? +1 : -1, 0.0f);
        ball.advance();
        ASSERT_LE(ball.y, 420.0f) << "seed " << seed;
        ASSERT_GE(ball.y, 420.0f - ball.amplitude) << "seed " << seed;
    }
}

// Frame after frame, with rebounds and a bonus, every field matches the rules to the bit.
TEST_F(BallTest, LongRunMatchesTheRulesBitForBit) {
    std::srand(31337);
    Ball ball{};
    ball.reset(-60, +1, 1.3f); // not a sum a float holds exactly
    // No picture is loaded, so the size that draw works with has to be set by hand.
    ball.width = ball.height = 44;
    // Starts from what reset left in the ball; from here on the two sides are computed separately.
    Path path{ball.x, ball.y, ball.phase, ball.angle};
    for (int frame = 0; frame < 3000; ++frame) {
        // Rebounds fall in frames 399, 799 and so on up to 2799, seven in all. They come before
        // the step, so the ball and the path both use the new direction in that same frame.
        if (frame % 400 == 399)
            ball.rebound();
        ball.advance();
        // Takes just the launch values and direction from the ball; position and phase come from
        // the path's own last frame.
        stepPath(path, ball);
        ball.draw();
        spinPath(path, ball);
        ASSERT_EQ(ball.x, path.x) << "frame " << frame;
        ASSERT_EQ(ball.y, path.y) << "frame " << frame;
        ASSERT_EQ(ball.phase, path.phase) << "frame " << frame;
        ASSERT_EQ(ball.angle, path.angle) << "frame " << frame;
    }
    // Drops the 3000 quads recorded by draw, which this test does not look at.
    fake.quads.clear();
}

TEST_F(BallTest, DrawTurnsTheSpinByTwiceTheSignedStep) {
    struct Case {
        int direction;
        float angleBefore;
    };
    const Case cases[] = {{+1, 0.0f}, {-1, 0.0f}, {+1, 30.0f}, {-1, -725.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "direction " << c.direction << " from " << c.angleBefore);
        Ball ball = makeBall(10, 0.5f, c.direction);
        ball.angle = c.angleBefore;
        ball.draw();
        // The step is (10 + 0.5) * 2 / 10 = 2.1. The angle is not wrapped to one turn: -725.5 with
        // direction -1 becomes -727.6.
        EXPECT_EQ(ball.angle, static_cast<float>(c.angleBefore + 2.1 * c.direction));
    }
}

// Keeps the two halves of a frame apart: a scene drawn twice must not move the ball, and a motion
// step without drawing must not turn it.
TEST_F(BallTest, MovingDoesNotSpinAndDrawingDoesNotMove) {
    Ball moved = makeBall(17, 0.5f, -1);
    moved.angle = 12.0f;
    for (int i = 0; i < 50; ++i)
        moved.advance();
    EXPECT_EQ(moved.angle, 12.0f);

    Ball drawn = makeBall(17, 0.5f, -1);
    drawn.phase = 40.0f;
    // Only the angle of this path is used. At 17.5 and direction -1 each draw turns by -3.5, so 50
    // draws end at -175.
    Path path{drawn.x, drawn.y, drawn.phase, drawn.angle};
    for (int i = 0; i < 50; ++i) {
        drawn.draw();
        spinPath(path, drawn);
    }
    EXPECT_EQ(drawn.x, 300.0f);
    EXPECT_EQ(drawn.y, 420.0f);
    EXPECT_EQ(drawn.phase, 40.0f);
    EXPECT_EQ(drawn.angle, path.angle);
    // Makes sure the comparison above was not just two angles that both stayed at 0.
    EXPECT_NE(drawn.angle, 0.0f);
}

TEST_F(BallTest, DrawPaintsOneAlphaTestedQuadTurnedAboutTheCentre) {
    Ball ball = makeBall(12, 0.0f, +1);
    ball.texture = 7;
    // Fractions of a half and a quarter are exact in float, so the corners and the pivot can be
    // compared with plain equality.
    ball.x = 100.5f;
    ball.y = 300.25f;
    ball.draw();
    // The doubles copy the drawing state at glBegin, so an alpha test left on or a matrix not
    // popped would show up in this second quad.
    level.draw(); // whatever is painted next sees the state the ball left

    ASSERT_EQ(fake.quads.size(), 2u);
    const FakeQuad& quad = fake.quads[0];
    EXPECT_EQ(quad.texture, 7u);
    EXPECT_TRUE(quad.alphaTest);
    EXPECT_EQ(quad.alphaRef, 0.5f); // GL_GREATER: alpha 0.5 itself is not drawn
    EXPECT_EQ(quad.matrixDepth, 1);
    EXPECT_EQ(quad.rotation, ball.angle);
    // The centre is the corner plus half the size: 100.5 + 44 / 2 = 122.5 and 300.25 + 22 =
    // 322.25.
    EXPECT_EQ(quad.pivotX, 122.5f);
    EXPECT_EQ(quad.pivotY, 322.25f);
    // The move to the centre has to be taken back after the rotation; a missing move back would
    // leave 122.5 here.
    EXPECT_EQ(quad.translateX, 0.0f); // turned about the pivot, not moved
    EXPECT_EQ(quad.translateY, 0.0f);

    struct Corner {
        float s, t, x, y;
    };
    // The order is top left, bottom left, bottom right, top right. With one column and one row the
    // texture coordinates span the whole picture, and t = 0 belongs to the smaller y.
    const Corner corners[] = {
        {0, 0, 100.5f, 300.25f},
        {0, 1, 100.5f, 344.25f},
        {1, 1, 144.5f, 344.25f},
        {1, 0, 144.5f, 300.25f},
    };
    ASSERT_EQ(quad.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quad.vertices[i].s, corners[i].s);
        EXPECT_EQ(quad.vertices[i].t, corners[i].t);
        EXPECT_EQ(quad.vertices[i].x, corners[i].x);
        EXPECT_EQ(quad.vertices[i].y, corners[i].y);
        EXPECT_FALSE(quad.vertices[i].integer); // a ball sits between pixels
    }

    const FakeQuad& after = fake.quads[1];
    EXPECT_FALSE(after.alphaTest);
    // Depth 0 means the ball popped the matrix it pushed.
    EXPECT_EQ(after.matrixDepth, 0);
    EXPECT_EQ(after.rotation, 0.0f);
}

TEST_F(BallTest, ReboundFlipsDirectionAndPlaysTheHitSoundOnly) {
    struct Case {
        int before, after;
    };
    const Case cases[] = {{-1, +1}, {+1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Ball ball = makeBall(15, 0.5f, c.before);
        // Gives the ball a real sample, so the played entry can be matched by address and not
        // merely against null.
        ball.loadSound(HitSoundPath);
        ball.x = 211.75f;
        ball.y = 333.5f;
        ball.phase = 87.25f;
        ball.angle = -44.0f;
        const Path before{ball.x, ball.y, ball.phase, ball.angle};
        // Without this the second case would still count the two sounds of the first.
        fake.played.clear();

        ball.rebound();
        EXPECT_EQ(ball.direction, c.after);
        ASSERT_EQ(fake.played.size(), 1u);
        EXPECT_EQ(fake.played[0], static_cast<const void*>(ball.hitSound));
        EXPECT_EQ(ball.x, before.x);
        EXPECT_EQ(ball.y, before.y);
        EXPECT_EQ(ball.phase, before.phase);
        EXPECT_EQ(ball.angle, before.angle);
        EXPECT_EQ(ball.speed, 15);
        EXPECT_EQ(ball.bonus, 0.5f);

        ball.rebound(); // and back again, with the sound once more
        EXPECT_EQ(ball.direction, c.before);
        EXPECT_EQ(fake.played.size(), 2u);
    }
}

TEST_F(BallTest, LoadImageKeepsTheSizeAndAsksForAnRgbaTexture) {
    Ball ball{};
    // Height differs from width and rows from columns, so swapped arguments would be noticed.
    ball.loadImage(BallPicturePath, 44, 40, 1, 2);
    ASSERT_EQ(fake.texturePaths.size(), 1u);
    EXPECT_EQ(fake.texturePaths[0], BallPicturePath);
    EXPECT_EQ(fake.textureFormats[0], static_cast<unsigned>(GL_RGBA));
    // The doubles hand out names from 1 after a reset, so the first load gets 1.
    EXPECT_EQ(ball.texture, 1u);
    EXPECT_EQ(ball.width, 44);
    EXPECT_EQ(ball.height, 40);
    EXPECT_EQ(ball.columns, 1);
    EXPECT_EQ(ball.rows, 2);
}

TEST_F(BallTest, LoadSoundLoadsTheGivenFile) {
    Ball ball{};
    ball.loadSound(HitSoundPath);
    ASSERT_EQ(fake.samples.size(), 1u);
    EXPECT_EQ(fake.samples[0]->path, HitSoundPath);
    EXPECT_NE(ball.hitSound, nullptr);
}

TEST_F(BallTest, DestroyingDeletesTheTextureAndFreesTheSample) {
    // Made on the heap so that the destructor runs at a chosen point, with checks after it.
    Ball* ball = new Ball();
    ball->loadImage(BallPicturePath, 44, 44, 1, 1);
    ball->loadSound(HitSoundPath);
    // Copied out first, since the ball cannot be read after the delete.
    const unsigned texture = ball->texture;
    delete ball;
    ASSERT_EQ(fake.deletedTextures.size(), 1u);
    EXPECT_EQ(fake.deletedTextures[0], texture);
    ASSERT_EQ(fake.samples.size(), 1u);
    // The double marks a freed sample instead of deleting it, so the record can still be read
    // here.
    EXPECT_TRUE(fake.samples[0]->freed);
}

using BallDeathTest = BallTest;

TEST_F(BallDeathTest, MissingPictureEndsWithStatus3) {
    // In this style the child process runs the test again from its start, so the missing path is
    // set up there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fake.missing.push_back(BallPicturePath);
    Ball ball{};
    // Status 3 comes from the loadTexture double, while the message is the one the ball passed to
    // it. The anchors demand that nothing else reaches stderr.
    EXPECT_EXIT(ball.loadImage(BallPicturePath, 44, 44, 1, 1), testing::ExitedWithCode(3),
                "^Erreur dans le chargement de l'image de la boule\n$");
}

TEST_F(BallDeathTest, MissingHitSoundEndsWithStatus4AndOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Here the double only returns null; the message and status 4 have to come from the ball's own
    // code.
    fake.missing.push_back(HitSoundPath);
    Ball ball{};
    EXPECT_EXIT(ball.loadSound(HitSoundPath), testing::ExitedWithCode(4),
                "^Erreur dans le chargement du son de la boule\n$");
}
