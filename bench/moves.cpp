#include "moves.h"

#include <SDL.h>
#include <bitset>
#include <vector>

namespace {

// A copy of the fighter to try keys on. Its destructor never runs, so the real fighter
// keeps his texture and sound.
union PlayerCopy {
    Player player;
    explicit PlayerCopy(const Player& model) : player(model) {}
    ~PlayerCopy() {}
};

int arrowCount(int keys) {
    return static_cast<int>(std::bitset<4>(keys).count());
}

} // namespace

void holdArrows(Uint8* keyState, ArrowKeys keys) {
    keyState[SDLK_UP] = (keys & KeyUp) != 0;
    keyState[SDLK_DOWN] = (keys & KeyDown) != 0;
    keyState[SDLK_LEFT] = (keys & KeyLeft) != 0;
    keyState[SDLK_RIGHT] = (keys & KeyRight) != 0;
}

void Moves::learn(const Player& model) {
    for (auto& row : keys)
        row.fill(-1);
    std::vector<Uint8> keyState(SDLK_LAST, 0);
    for (int from = 0; from < PoseCount; ++from) {
        keys[from][from] = 0;
        // Fewer arrows first, so each pose is reached with the simplest press.
        for (int count = 1; count <= 4; ++count) {
            for (int combination = 1; combination < ArrowCombinations; ++combination) {
                if (arrowCount(combination) != count)
                    continue;
                PlayerCopy copy(model);
                copy.player.guard = poseAt(from).guard;
                copy.player.facing = poseAt(from).facing;
                holdArrows(keyState.data(), static_cast<ArrowKeys>(combination));
                copy.player.handleKeys(keyState.data());
                const int to = poseIndex(Pose{copy.player.guard, copy.player.facing});
                if (keys[from][to] < 0)
                    keys[from][to] = combination;
            }
        }
    }
}
