#pragma once
#include "moves.h"
#include "planner.h"
#include "world.h"

#include <cstdio>
#include <optional>

// Plays the fighter: at the start of every frame of a game, before the game reads its
// events, it chooses the press that puts him in the pose his plan has for this frame. The
// plan is renewed whenever the balls stop doing what it foresaw (a ball was launched, one
// left the field) or a press did not turn out as the key rules said.
class Autopilot {
  public:
    explicit Autopilot(int nodeBudget, bool verbose);
    // Once per game, after its set-up: learns the key rules and where the fighter stands.
    void startGame();
    // The arrows to press for this frame, or -1 for no press.
    int keysForFrame();
    // The game just ended: a death is put down to what the last plan knew of it.
    void gameOver(bool died, double atSeconds);
    void print(std::FILE* out) const;

  private:
    int currentPose() const;
    void replan(const World& now, int pose);

    int budget;
    bool verbose;
    Moves moves;
    Stand stand{};
    std::optional<Planner> planner;
    Plan plan;
    std::size_t next = 0;
    bool planned = false;
    World expected;
    int expectedPose = 0;

    long plans = 0;
    long presses = 0;
    long missedPresses = 0;
    long cutPlans = 0;
    long doomedPlans = 0;
    int maxNodes = 0;
    double planCpuMs = 0;
    double maxPlanCpuMs = 0;
    long unavoidableDeaths = 0;
    long cutDeaths = 0;
    long unforeseenDeaths = 0;
};
