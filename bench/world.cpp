/*
 * Plays the balls forward on copies, so that the planner can try poses without touching the game.
 * step() is one frame with the fighter in a given pose, while drift() and framesUntilReach() deal
 * with frames in which he meets nothing. All three drop balls that have left the field, keeping
 * the rest in order, and sameBalls() and hashOf() depend on that order.
 */
#include "world.h"

#include <cstring>

namespace {

void dropLeavers(World& world) {
    // Packs in place: kept is at most i, so no ball is overwritten before it has been looked at.
    int kept = 0;
    for (int i = 0; i < world.count; ++i) {
        if (onField(world.balls[i].ball))
            world.balls[kept++] = world.balls[i];
    }
    world.count = kept;
}

// Compares bits, not values: 0.0 and -0.0 differ here, though == calls them equal.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::uint64_t mix(std::uint64_t hash, const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL; // FNV-1a
    return hash;
}

} // namespace

World worldOf(const BallList& list) {
    World world;
    for (const Ball* ball : list) {
        // Balls past MaxBalls are left out; those first in the list are kept.
        if (world.count == MaxBalls)
            break;
        world.balls[world.count++] = BallCopy(*ball);
    }
    return world;
}

// Bit for bit: the copies move by the game's own arithmetic, so a prediction that holds
// matches exactly.
bool sameBalls(const World& a, const World& b) {
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i) {
        const Ball& p = a.balls[i].ball;
        const Ball& q = b.balls[i].ball;
        if (!sameFloat(p.x, q.x) || !sameFloat(p.y, q.y) || !sameFloat(p.phase, q.phase) ||
            p.direction != q.direction || p.speed != q.speed || !sameFloat(p.bonus, q.bonus) ||
            !sameFloat(p.frequency, q.frequency) || p.amplitude != q.amplitude ||
            p.width != q.width)
            return false;
    }
    return true;
}

// The phase grows by the same step whichever way a ball goes, so the time is implied.
std::uint64_t hashOf(const World& world, int pose) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // The pose belongs in the key because it decides which poses one press can reach next.
    hash = mix(hash, &pose, sizeof pose);
    for (int i = 0; i < world.count; ++i) {
        const Ball& b = world.balls[i].ball;
        hash = mix(hash, &b.x, sizeof b.x);
        hash = mix(hash, &b.y, sizeof b.y);
        hash = mix(hash, &b.phase, sizeof b.phase);
        hash = mix(hash, &b.direction, sizeof b.direction);
    }
    return hash;
}

StepOutcome step(World& world, const Stand& stand, Pose pose) {
    StepOutcome outcome;
    for (int i = 0; i < world.count; ++i) {
        Ball& ball = world.balls[i].ball;
        ball.advance();
        const Contact contact = contactOf(ball, stand, pose);
        if (contact == Contact::Death) {
            // Stops in mid-frame: later balls have not moved and leavers are still in, so the
            // world is not fit to be stepped on from here.
            outcome.death = true;
            return outcome;
        }
        if (contact == Contact::Parry) {
            // Has to be asked before the direction is flipped below. Hitting a ball that was
            // already going away sends it back, which the planner ranks as worse.
            if (approaching(ball, stand))
                ++outcome.parries;
            else
                ++outcome.returns;
            ball.direction = -ball.direction; // Ball::rebound, without its sound
        }
    }
    dropLeavers(world);
    return outcome;
}

// Makes no contact test, so frames must lie within what framesUntilReach() found free: for 10 free
// frames the planner drifts 8.
void drift(World& world, int frames) {
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < world.count; ++i)
            world.balls[i].ball.advance();
        dropLeavers(world);
    }
}

int framesUntilReach(const World& world, const Stand& stand, int limit) {
    World ahead = world;
    for (int frames = 0; frames < limit; ++frames) {
        if (ahead.count == 0)
            return limit;
        for (int i = 0; i < ahead.count; ++i) {
            ahead.balls[i].ball.advance();
            // The count is of frames before the contact: 0 means a ball is in reach after its very
            // next move.
            if (inReach(ahead.balls[i].ball, stand))
                return frames;
        }
        dropLeavers(ahead);
    }
    return limit;
}

// True for an empty world, and also while balls are still on the field but past meeting him, which
// lets a search end sooner.
bool allGone(const World& world, const Stand& stand) {
    for (int i = 0; i < world.count; ++i) {
        if (!goneForGood(world.balls[i].ball, stand))
            return false;
    }
    return true;
}
