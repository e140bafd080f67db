// The autopilot's model of the rules against the game's own code, and its plans checked
// by playing them back.
#include "actors/parry.h"
#include "actors/player.h"
#include "actors/roster.h"
#include "core/counters.h"
#include "moves.h"
#include "planner.h"
#include "world.h"

#include <gtest/gtest.h>
#include <random>

namespace {

const Stand Fighter{260, 300, 120};
const int TestBudget = 20000;

Pose pose(Guard guard, Facing facing) {
    return Pose{guard, facing};
}

// The fighter as a game sets him up, and never destroyed (he owns no texture or sound).
const Player& fighterModel() {
    static Player* model = [] {
        Player* p = new Player();
        p->sheetWidth = 360;
        p->sheetHeight = 320;
        p->columns = 3;
        p->rows = 2;
        p->x = Fighter.x;
        p->y = Fighter.y;
        p->showCell(0, 0);
        return p;
    }();
    return *model;
}

const Moves& learntMoves() {
    static Moves* moves = [] {
        Moves* m = new Moves();
        m->learn(fighterModel());
        return m;
    }();
    return *moves;
}

void setBall(Ball& ball, float x, int direction, int speed, int amplitude, int n) {
    ball.width = 44;
    ball.height = 44;
    ball.columns = 1;
    ball.rows = 1;
    ball.x = x;
    ball.y = 430.0f;
    ball.direction = direction;
    ball.speed = speed;
    ball.amplitude = amplitude;
    ball.frequency = static_cast<float>(1.0 / n);
}

World worldWith(std::initializer_list<float> xs, std::initializer_list<int> directions) {
    World world;
    auto d = directions.begin();
    for (float x : xs) {
        setBall(world.balls[world.count++].ball, x, *d++, 15, 80, 50);
    }
    return world;
}

// Plays a plan back against its own start: every press must be one press, and the
// outcome must be the one the plan claims.
void expectPlanHolds(const Plan& plan, const World& start, int startPose) {
    const Moves& moves = learntMoves();
    World world = start;
    int from = startPose;
    bool died = false;
    for (int p : plan.poses) {
        ASSERT_TRUE(moves.reachable(from, p)) << from << " to " << p;
        from = p;
        if (step(world, Fighter, poseAt(p)).death) {
            died = true;
            break;
        }
    }
    EXPECT_EQ(died, !plan.survives);
    if (plan.survives) {
        EXPECT_TRUE(allGone(world, Fighter));
    }
}

} // namespace

// The presses learnt from handleKeys: the arrow of the side faced gives the middle guard,
// the other turns him keeping his guard; UP or DOWN with the other arrow turns him into
// that guard; both arrows from facing left give the middle guard facing right.
TEST(AutopilotMoves, OnePressLeadsWhereTheKeyRulesSay) {
    struct Case {
        Pose from, to;
        int keys; // -1: no single press does it
    };
    const Case cases[] = {
        {pose(GuardMiddle, FacingRight), pose(GuardMiddle, FacingRight), 0},
        {pose(GuardMiddle, FacingRight), pose(GuardHigh, FacingRight), KeyUp},
        {pose(GuardHigh, FacingRight), pose(GuardLow, FacingRight), KeyDown},
        {pose(GuardHigh, FacingRight), pose(GuardMiddle, FacingRight), KeyRight},
        {pose(GuardHigh, FacingRight), pose(GuardHigh, FacingLeft), KeyLeft},
        {pose(GuardLow, FacingRight), pose(GuardHigh, FacingLeft), KeyUp | KeyLeft},
        {pose(GuardHigh, FacingLeft), pose(GuardLow, FacingRight), KeyDown | KeyRight},
        {pose(GuardHigh, FacingLeft), pose(GuardMiddle, FacingRight), KeyLeft | KeyRight},
        {pose(GuardMiddle, FacingRight), pose(GuardMiddle, FacingLeft), KeyLeft},
        {pose(GuardHigh, FacingRight), pose(GuardMiddle, FacingLeft), -1},
        {pose(GuardLow, FacingRight), pose(GuardMiddle, FacingLeft), -1},
    };
    const Moves& moves = learntMoves();
    for (const Case& c : cases) {
        const int from = poseIndex(c.from);
        const int to = poseIndex(c.to);
        SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
        EXPECT_EQ(moves.reachable(from, to), c.keys >= 0);
        if (c.keys >= 0) {
            EXPECT_EQ(moves.keysFor(from, to), c.keys);
        }
    }
}

// Every pose is at most two presses from every other.
TEST(AutopilotMoves, AnyPoseWithinTwoPresses) {
    const Moves& moves = learntMoves();
    for (int from = 0; from < PoseCount; ++from) {
        for (int to = 0; to < PoseCount; ++to) {
            bool found = moves.reachable(from, to);
            for (int via = 0; via < PoseCount && !found; ++via)
                found = moves.reachable(from, via) && moves.reachable(via, to);
            EXPECT_TRUE(found) << from << " to " << to;
        }
    }
}

// The autopilot's parry test against the game's checkBall, ball by ball over the reach,
// heights and poses (deaths excepted: the game would play its death sequence).
TEST(AutopilotContact, ParriesExactlyWhereCheckBallDoes) {
    player = fighterModel();
    Ball* ball = new Ball();
    setBall(*ball, 0, 1, 10, 100, 50);
    balls.push_back(ball);
    int parries = 0;
    for (int p = 0; p < PoseCount; ++p) {
        for (int direction : {-1, 1}) {
            for (float x = 200; x < 400; x += 0.5f) {
                for (float y = 270; y < 425; y += 1.0f) {
                    ball->x = x;
                    ball->y = y;
                    ball->direction = direction;
                    const Contact expected = contactOf(*ball, Fighter, poseAt(p));
                    if (expected == Contact::Death)
                        continue;
                    player.guard = poseAt(p).guard;
                    player.facing = poseAt(p).facing;
                    score = 0;
                    ballCursor = balls.begin();
                    ASSERT_FALSE(checkBall()) << x << ", " << y;
                    const bool parried = score == 1;
                    ASSERT_EQ(parried, expected == Contact::Parry)
                        << "pose " << p << " direction " << direction << " at " << x << ", " << y;
                    parries += parried;
                }
            }
        }
    }
    EXPECT_GT(parries, 0);
    balls.clear();
    delete ball;
}

// The body zone, at its edges: a left edge truncating to 350 is not in it, 349 is; a right
// edge of 290 is not, 291 is.
TEST(AutopilotContact, BodyZoneEdges) {
    struct Case {
        float x;
        bool death;
    };
    const Case cases[] = {{350.0f, false}, {349.9f, true}, {246.0f, false}, {247.0f, true}};
    World world = worldWith({0}, {-1});
    Ball& ball = world.balls[0].ball;
    for (const Case& c : cases) {
        ball.x = c.x;
        ball.y = 340;
        EXPECT_EQ(contactOf(ball, Fighter, pose(GuardMiddle, FacingRight)) == Contact::Death,
                  c.death)
            << c.x;
    }
}

// One ball from the right, the fighter facing it: parried, and nothing else happens.
TEST(AutopilotPlanner, ParriesALoneBall) {
    Planner planner(learntMoves(), Fighter, TestBudget);
    const World start = worldWith({640}, {-1});
    const int startPose = poseIndex(pose(GuardMiddle, FacingRight));
    const Plan plan = planner.make(start, startPose);
    ASSERT_TRUE(plan.survives);
    EXPECT_TRUE(plan.complete);
    expectPlanHolds(plan, start, startPose);
    World world = start;
    int parries = 0;
    for (int p : plan.poses)
        parries += step(world, Fighter, poseAt(p)).parries;
    EXPECT_EQ(parries, 1);
}

// A ball from behind: he turns to face it at once, not at the last moment.
TEST(AutopilotPlanner, TurnsEarlyToFaceTheNextBall) {
    Planner planner(learntMoves(), Fighter, TestBudget);
    const World start = worldWith({-60}, {1});
    const int startPose = poseIndex(pose(GuardHigh, FacingRight));
    const Plan plan = planner.make(start, startPose);
    ASSERT_TRUE(plan.survives);
    ASSERT_FALSE(plan.poses.empty());
    EXPECT_EQ(poseAt(plan.poses.front()).facing, FacingLeft);
    expectPlanHolds(plan, start, startPose);
}

// A lone ball entering from either edge can always be parried, whatever its hop and speed
// and whatever pose he starts in.
TEST(AutopilotPlanner, EveryLoneBallFromAnEdgeIsParried) {
    Planner planner(learntMoves(), Fighter, TestBudget);
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        World start;
        const bool fromLeft = random() % 2 == 1;
        setBall(start.balls[start.count++].ball, fromLeft ? -60.0f : 640.0f, fromLeft ? 1 : -1,
                10 + static_cast<int>(random() % 13), 5 + static_cast<int>(random() % 140),
                30 + static_cast<int>(random() % 40));
        start.balls[0].ball.bonus = static_cast<float>(random() % 11) * 0.5f;
        const int startPose = static_cast<int>(random() % PoseCount);
        const Plan plan = planner.make(start, startPose);
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_TRUE(plan.survives);
        expectPlanHolds(plan, start, startPose);
    }
}

// Up to three balls anywhere on the field: whatever the plan claims, playing it back gives
// that outcome, one press a frame.
TEST(AutopilotPlanner, PlansPlayBackAsClaimed) {
    Planner planner(learntMoves(), Fighter, TestBudget);
    std::mt19937 random(11);
    int survived = 0;
    const int cases = 300;
    for (int i = 0; i < cases; ++i) {
        World start;
        const int count = 1 + static_cast<int>(random() % 3);
        for (int b = 0; b < count; ++b) {
            const bool leftSide = random() % 2 == 1;
            // Outside his reach, coming at him or going away.
            const float x = leftSide ? -60.0f + static_cast<float>(random() % 250)
                                     : 390.0f + static_cast<float>(random() % 250);
            const int direction = random() % 4 == 0 ? (leftSide ? -1 : 1) : (leftSide ? 1 : -1);
            setBall(start.balls[start.count++].ball, x, direction,
                    10 + static_cast<int>(random() % 13), 5 + static_cast<int>(random() % 140),
                    30 + static_cast<int>(random() % 40));
            start.balls[b].ball.phase = static_cast<float>(random() % 200);
        }
        const int startPose = static_cast<int>(random() % PoseCount);
        const Plan plan = planner.make(start, startPose);
        SCOPED_TRACE(testing::Message() << "case " << i);
        expectPlanHolds(plan, start, startPose);
        survived += plan.survives;
    }
    // Balls from both sides at once can leave no way through, but that is rare.
    EXPECT_GT(survived, cases * 9 / 10);
}
