// The fighter's sheet and fall picture draw what the game's rules decide: each guard's
// leading fist at the height that guard parries, feet on the floor, the body inside the
// zone where a ball kills him.
#include "media_path.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

const int CellW = 120;
const int CellH = 160;
const int FrontStrip = 14; // the last cell columns on the side he faces: only fists there
const int BodyLeft = 30;   // a ball inside cell x 30..90 kills him
const int BodyRight = 90;
const int FootSlack = 10; // feet may spread a little past the body zone

struct Guard {
    const char* name;
    int column;
    int top; // the cell rows that a ball's top edge must be in for this guard to parry
    int bottom;
};

void PrintTo(const Guard& g, std::ostream* out) {
    *out << g.name;
}

const Guard Guards[] = {{"middle", 0, 20, 90}, {"low", 1, 60, CellH}, {"high", 2, 0, 55}};

const Picture& sheet() {
    static const Picture picture = loadPicture(mediaPath("Sprites/Zozidizi.png"));
    return picture;
}

bool cellOpaque(int column, int row, int x, int y) {
    return sheet().opaque(column * CellW + x, row * CellH + y);
}

class GuardPose : public testing::TestWithParam<Guard> {
  protected:
    void SetUp() override { ASSERT_TRUE(sheet().loaded); }
};

TEST_P(GuardPose, LeadingFistReachesTheFrontEdgeAtTheGuardedHeight) {
    const Guard& g = GetParam();
    for (int row = 0; row < 2; ++row) { // row 0 faces right, row 1 faces left
        int seen = 0, top = CellH, bottom = -1;
        for (int y = 0; y < CellH; ++y) {
            for (int i = 0; i < FrontStrip; ++i) {
                const int x = row == 0 ? CellW - 1 - i : i;
                if (!cellOpaque(g.column, row, x, y))
                    continue;
                ++seen;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GT(seen, 0) << g.name << " row " << row << ": nothing reaches the front";
        EXPECT_GE(top, g.top) << g.name << " row " << row;
        EXPECT_LE(bottom, g.bottom) << g.name << " row " << row;
    }
}

TEST_P(GuardPose, StandsOnTheBottomRowWithinTheBody) {
    const Guard& g = GetParam();
    for (int row = 0; row < 2; ++row) {
        int left = CellW, right = -1;
        for (int x = 0; x < CellW; ++x) {
            if (cellOpaque(g.column, row, x, CellH - 1)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_GE(right, 0) << g.name << " row " << row << ": no feet on the floor";
        EXPECT_GE(left, BodyLeft - FootSlack) << g.name << " row " << row;
        EXPECT_LE(right, BodyRight + FootSlack) << g.name << " row " << row;
    }
}

TEST_P(GuardPose, FacingLeftIsTheMirrorOfFacingRight) {
    const Guard& g = GetParam();
    for (int y = 0; y < CellH; ++y) {
        for (int x = 0; x < CellW; ++x) {
            const Pixel& right = sheet().at(g.column * CellW + x, y);
            const Pixel& left = sheet().at(g.column * CellW + CellW - 1 - x, CellH + y);
            ASSERT_EQ(right.a, left.a) << g.name << " at " << x << "," << y;
            if (right.a != 0) {
                ASSERT_TRUE(right.r == left.r && right.g == left.g && right.b == left.b)
                    << g.name << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheet, GuardPose, testing::ValuesIn(Guards),
                         [](const testing::TestParamInfo<Guard>& info) {
                             return std::string(info.param.name);
                         });

// Die.png is drawn at y 435..467 and the floor is y 464: he lies full length on it.
TEST(FallPicture, LiesFullLengthOnTheFloor) {
    const Picture die = loadPicture(mediaPath("Sprites/Die.png"));
    ASSERT_TRUE(die.loaded);
    int left = die.width, right = -1, lowest = -1;
    for (int y = 0; y < die.height; ++y) {
        for (int x = 0; x < die.width; ++x) {
            if (!die.opaque(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            lowest = std::max(lowest, y);
        }
    }
    EXPECT_LE(left, 8);
    EXPECT_GE(right, die.width - 10);
    EXPECT_GE(lowest, 28); // screen y 463..465: on the floor line, not floating
    EXPECT_LE(lowest, 30);
}

} // namespace
