#pragma once
#include "actors/roster.h"
#include "contact.h"

#include <array>
#include <cstdint>

// A copy of a ball to try futures on, moved by the game's own Ball::advance. Its
// destructor never runs, so the real ball keeps its texture and sound.
union BallCopy {
    Ball ball;
    BallCopy() : ball() {}
    explicit BallCopy(const Ball& real) : ball(real) {}
    BallCopy(const BallCopy& other) : ball(other.ball) {}
    BallCopy& operator=(const BallCopy& other) {
        ball = other.ball;
        return *this;
    }
    ~BallCopy() {}
};

// The game keeps at most three balls; the spare room costs nothing.
const int MaxBalls = 6;

// The balls in play, in list order, as the next frame will find them.
struct World {
    int count = 0;
    std::array<BallCopy, MaxBalls> balls;
};

// The game's balls as they are now (the first MaxBalls of them).
World worldOf(const BallList& list);
bool sameBalls(const World& a, const World& b);
std::uint64_t hashOf(const World& world, int pose);

struct StepOutcome {
    bool death = false;
    int parries = 0; // of balls coming at him
    int returns = 0; // of balls that were moving away: each comes back at him
};

// One frame's ball pass with the fighter in this pose, then the balls that left the field
// are dropped, as the game's recycling pass does (what replaces them is not known yet).
StepOutcome step(World& world, const Stand& stand, Pose pose);
// Frames the pose cannot matter in: nothing is in reach. Moves the balls the same way.
void drift(World& world, int frames);
// Frames from now until the first ball pass that finds a ball in reach; limit if none
// does before it.
int framesUntilReach(const World& world, const Stand& stand, int limit);
// No ball can touch him again.
bool allGone(const World& world, const Stand& stand);
