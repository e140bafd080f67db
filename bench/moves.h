#pragma once
#include "actors/player.h"

#include <array>
#include <cstdint>

// The part of the fighter a key press changes: his guard and the way he faces.
struct Pose {
    Guard guard;
    Facing facing;
};

const int PoseCount = 6;
inline int poseIndex(Pose pose) {
    return pose.facing * 3 + pose.guard;
}
inline Pose poseAt(int index) {
    return Pose{static_cast<Guard>(index % 3), static_cast<Facing>(index / 3)};
}

// The arrow keys held at one key press, one bit each.
typedef std::uint8_t ArrowKeys;
const ArrowKeys KeyUp = 1;
const ArrowKeys KeyDown = 2;
const ArrowKeys KeyLeft = 4;
const ArrowKeys KeyRight = 8;
const int ArrowCombinations = 16;

// Fills an SDL keyboard state with exactly these arrows held and nothing else.
void holdArrows(Uint8* keyState, ArrowKeys keys);

// Which pose one key press leads to from which, learnt by handing every combination of
// arrows to the fighter's own handleKeys on a copy of him, so that the autopilot follows
// the game's key rules rather than a retelling of them.
class Moves {
  public:
    // model: the fighter as the game set him up (his sheet decides the cells shown).
    void learn(const Player& model);
    bool reachable(int from, int to) const { return keys[from][to] >= 0; }
    // The fewest arrows that turn pose from into pose to in one press; 0 when from == to.
    ArrowKeys keysFor(int from, int to) const { return static_cast<ArrowKeys>(keys[from][to]); }

  private:
    std::array<std::array<int, PoseCount>, PoseCount> keys{};
};
