// The five balls: square files the game stretches to 44 x 44, round, each with its own
// pattern, and a pattern that shows when the ball turns.
#include "media_path.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int Balls = 5;
const int SmallestSide = 44;
const int LargestSide = 88;
// Mean per-texel colour difference (sum over r, g, b) that counts as "looks different".
const double DifferentLook = 40.0;

std::string ballName(int i) {
    return "Sprites/Ball" + std::to_string(i) + ".png";
}

double colourDistance(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Mean colour difference between two square pictures, sampled on a common 44 x 44 grid
// (the size the game draws), over texels opaque in both; turn rotates b by quarter turns.
double lookDifference(const Picture& a, const Picture& b, int turn) {
    double sum = 0;
    int count = 0;
    for (int v = 0; v < SmallestSide; ++v) {
        for (int u = 0; u < SmallestSide; ++u) {
            int ru = u, rv = v;
            for (int t = 0; t < turn; ++t) {
                const int k = ru;
                ru = SmallestSide - 1 - rv;
                rv = k;
            }
            const int ax = u * a.width / SmallestSide, ay = v * a.height / SmallestSide;
            const int bx = ru * b.width / SmallestSide, by = rv * b.height / SmallestSide;
            if (!a.opaque(ax, ay) || !b.opaque(bx, by))
                continue;
            sum += colourDistance(a.at(ax, ay), b.at(bx, by));
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

class Ball : public testing::TestWithParam<int> {
  protected:
    Picture ball;
    void SetUp() override {
        ball = loadPicture(mediaPath(ballName(GetParam())));
        ASSERT_TRUE(ball.loaded) << ballName(GetParam());
    }
};

TEST_P(Ball, IsASquareRgbaFileOfTheAllowedSize) {
    EXPECT_EQ(ball.width, ball.height);
    EXPECT_GE(ball.width, SmallestSide);
    EXPECT_LE(ball.width, LargestSide);
    EXPECT_TRUE(ball.hasAlpha);
    EXPECT_EQ(ball.bytesPerPixel, 4);
}

// Round, filling its square: it spins about the centre and rests its bottom on the floor.
TEST_P(Ball, IsASolidDiscFillingItsSquare) {
    const double c = ball.width / 2.0;
    for (int y = 0; y < ball.height; ++y) {
        for (int x = 0; x < ball.width; ++x) {
            const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
            if (r < c - 1.5) {
                ASSERT_TRUE(ball.opaque(x, y)) << "inside at " << x << "," << y;
            }
            if (r > c + 0.5) {
                ASSERT_FALSE(ball.opaque(x, y)) << "outside at " << x << "," << y;
            }
        }
    }
}

TEST_P(Ball, ShowsItsSpin) {
    EXPECT_GT(lookDifference(ball, ball, 1), DifferentLook) << "a quarter turn looks the same";
}

INSTANTIATE_TEST_SUITE_P(Media, Ball, testing::Range(1, Balls + 1));

TEST(Balls, AreFiveDistinctBalls) {
    std::vector<Picture> balls;
    for (int i = 1; i <= Balls; ++i) {
        balls.push_back(loadPicture(mediaPath(ballName(i))));
        ASSERT_TRUE(balls.back().loaded) << ballName(i);
    }
    for (int i = 0; i < Balls; ++i)
        for (int j = i + 1; j < Balls; ++j)
            EXPECT_GT(lookDifference(balls[i], balls[j], 0), DifferentLook)
                << ballName(i + 1) << " and " << ballName(j + 1);
}

} // namespace
