#pragma once
#include "moves.h"
#include "world.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// The fighter's pose for each coming frame, from the frame whose key press is being chosen.
struct Plan {
    std::vector<int> poses;
    bool survives = false; // no ball known now gets through
    bool complete = true;  // the search was not cut short by its budget
    int deathFrame = -1;   // when it does not survive: the frame the best plan dies in
    int nodes = 0;
};

// Searches the fighter's poses frame by frame, depth first, against copies of the balls
// moved by the game's own code: the first plan found in which every ball known now is
// parried or passes by, preferring early parries and few presses. Without one, the plan
// that lives longest.
class Planner {
  public:
    Planner(const Moves& moves, const Stand& stand, int nodeBudget);
    // now: the balls as the coming frame finds them; pose: the fighter's pose before its
    // key press.
    Plan make(const World& now, int pose);

  private:
    struct Candidate {
        int pose;
        World after;
        StepOutcome outcome;
    };

    int search(int frame, int from, const World& world);
    int tryCandidates(int frame, int from, const World& world);
    void faceEarly(std::vector<int>& poses, const World& start, int startPose) const;

    const Moves& moves;
    Stand stand;
    int budget;
    int nodes = 0;
    bool cut = false;
    std::vector<int> path;
    std::vector<int> bestPath;
    int bestFrame = -1;
    // Frames survived from a pose and balls already searched without a way through.
    std::unordered_map<std::uint64_t, int> dead;
};
