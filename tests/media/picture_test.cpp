// Every picture the game reads: its size and layout, and for the sprites, edges made for
// the game's alpha test with linear filtering.
#include "media_path.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

struct PictureCase {
    const char* name;
    int width;
    int height;
    bool alpha;
};

// gtest finds this overload by argument-dependent lookup, so a failing case shows the picture's
// path instead of the struct's raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

// The last column picks the expected layout: true means an alpha channel and 4 bytes per pixel,
// false means none and 3.
const PictureCase Pictures[] = {
    {"Backgrounds/zorvan.png", 640, 480, false},
    {"Backgrounds/Background.png", 640, 480, false},
    {"Sprites/Zozidizi.png", 360, 320, true},
    {"Sprites/Die.png", 156, 32, true},
};

// The balls are listed here but not in Pictures, so their edges are checked while their sizes are
// not.
const char* const Sprites[] = {"Sprites/Zozidizi.png", "Sprites/Die.png",   "Sprites/Ball1.png",
                               "Sprites/Ball2.png",    "Sprites/Ball3.png", "Sprites/Ball4.png",
                               "Sprites/Ball5.png"};

// Slack, per channel, for the colour under a transparent edge texel.
const int BleedTolerance = 8;

class PictureLayout : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureLayout, HasTheSizeAndChannelsTheGameUploads) {
    const PictureCase& c = GetParam();
    const Picture p = loadPicture(mediaPath(c.name));
    ASSERT_TRUE(p.loaded) << c.name;
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.hasAlpha, c.alpha);
    EXPECT_EQ(p.bytesPerPixel, c.alpha ? 4 : 3);
}

INSTANTIATE_TEST_SUITE_P(Media, PictureLayout, testing::ValuesIn(Pictures),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and the paths hold '/' and '.', so they go through testName first.
                             return testName(info.param.name);
                         });

class SpriteEdges : public testing::TestWithParam<const char*> {
  protected:
    Picture sprite;
    // A fatal failure here makes gtest skip the test body, so the tests below can read the texels
    // without checking the load again.
    void SetUp() override {
        sprite = loadPicture(mediaPath(GetParam()));
        ASSERT_TRUE(sprite.loaded) << GetParam();
        ASSERT_TRUE(sprite.hasAlpha) << GetParam();
    }
};

TEST_P(SpriteEdges, AlphaIsEitherClearOrSolid) {
    int clear = 0, solid = 0;
    for (const Pixel& px : sprite.pixels) {
        ASSERT_TRUE(px.a == 0 || px.a == 255) << "alpha " << px.a;
        (px.a == 0 ? clear : solid)++;
    }
    // Without these two counts, a sprite that is wholly clear or wholly solid would pass the loop.
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, 0);
}

// Linear filtering mixes a transparent texel's colour into its opaque neighbour's edge;
// that colour must lie among its opaque neighbours' colours, or a halo shows.
TEST_P(SpriteEdges, TransparentTexelsCarryTheirNeighboursColour) {
    int edgeTexels = 0;
    for (int y = 0; y < sprite.height; ++y) {
        for (int x = 0; x < sprite.width; ++x) {
            if (sprite.opaque(x, y))
                continue;
            // The range starts inside out, so that the first opaque neighbour sets both ends.
            int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds come first, so that opaque() is not asked about texels outside
                    // the picture. The centre texel drops out here too, being transparent itself.
                    if (nx < 0 || ny < 0 || nx >= sprite.width || ny >= sprite.height ||
                        !sprite.opaque(nx, ny))
                        continue;
                    const Pixel& n = sprite.at(nx, ny);
                    const int rgb[3] = {n.r, n.g, n.b};
                    for (int c = 0; c < 3; ++c) {
                        low[c] = std::min(low[c], rgb[c]);
                        high[c] = std::max(high[c], rgb[c]);
                    }
                    edge = true;
                }
            }
            // A texel with no opaque neighbour among the eight may hold any colour.
            if (!edge)
                continue;
            ++edgeTexels;
            const Pixel& p = sprite.at(x, y);
            const int rgb[3] = {p.r, p.g, p.b};
            for (int c = 0; c < 3; ++c) {
                // With neighbours' reds of 100 and 140, a red from 92 to 148 passes.
                ASSERT_GE(rgb[c], low[c] - BleedTolerance) << "at " << x << "," << y;
                ASSERT_LE(rgb[c], high[c] + BleedTolerance) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(edgeTexels, 0);
}

// A lone transparent texel inside a shape would show the background through a pinhole.
TEST_P(SpriteEdges, HasNoPinholes) {
    // The outermost rows and columns are left out so that all four neighbours exist: at a height
    // of 32, y runs from 1 to 30. Two clear texels side by side are not reported, since each has a
    // clear neighbour.
    for (int y = 1; y + 1 < sprite.height; ++y) {
        for (int x = 1; x + 1 < sprite.width; ++x) {
            const bool enclosed = sprite.opaque(x - 1, y) && sprite.opaque(x + 1, y) &&
                                  sprite.opaque(x, y - 1) && sprite.opaque(x, y + 1);
            EXPECT_FALSE(enclosed && !sprite.opaque(x, y)) << "hole at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Media, SpriteEdges, testing::ValuesIn(Sprites),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return testName(info.param);
                         });

} // namespace
