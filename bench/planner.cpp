#include "planner.h"

#include <algorithm>
#include <climits>

namespace {

const int Survives = INT_MAX;
// Far enough for the slowest ball to cross from an edge, be parried and leave his reach.
const int HorizonFrames = 1200;
// Any pose can be reached from any other in two presses, so two free frames before a
// ball comes within reach keep every choice open.
const int FramesToAnyPose = 2;

bool better(const StepOutcome& a, int aPose, const StepOutcome& b, int bPose, int from) {
    if (a.death != b.death)
        return !a.death;
    if (a.parries != b.parries)
        return a.parries > b.parries;
    if (a.returns != b.returns)
        return a.returns < b.returns;
    return (aPose == from) > (bPose == from);
}

} // namespace

Planner::Planner(const Moves& movesLearnt, const Stand& fighter, int nodeBudget)
    : moves(movesLearnt), stand(fighter), budget(nodeBudget) {}

Plan Planner::make(const World& now, int pose) {
    nodes = 0;
    cut = false;
    bestFrame = -1;
    bestPath.clear();
    dead.clear();
    path.assign(HorizonFrames, pose);

    Plan plan;
    const int result = search(0, pose, now);
    plan.nodes = nodes;
    plan.complete = !cut;
    if (result == Survives) {
        plan.survives = true;
        plan.poses = path; // search() trimmed it to the frames it needed
    } else {
        plan.deathFrame = bestFrame;
        plan.poses = bestPath;
    }
    faceEarly(plan.poses, now, pose);
    return plan;
}

int Planner::search(int frame, int from, const World& world) {
    if (allGone(world, stand) || frame >= HorizonFrames) {
        path.resize(frame);
        return Survives;
    }
    if (nodes >= budget) {
        // Out of steps: the deepest path seen stands in for the best one.
        cut = true;
        if (frame > bestFrame) {
            bestFrame = frame;
            bestPath.assign(path.begin(), path.begin() + frame);
        }
        return frame;
    }
    ++nodes;
    const std::uint64_t key = hashOf(world, from);
    const auto known = dead.find(key);
    if (known != dead.end())
        return known->second;

    int result = 0;
    const int free = framesUntilReach(world, stand, HorizonFrames - frame);
    if (free > FramesToAnyPose) {
        // Nothing to meet for a while: keep the pose, decide just before it matters.
        const int hold = free - FramesToAnyPose;
        World later = world;
        drift(later, hold);
        std::fill(path.begin() + frame, path.begin() + frame + hold, from);
        result = search(frame + hold, from, later);
    } else {
        result = tryCandidates(frame, from, world);
    }
    if (result != Survives && !cut)
        dead[key] = result;
    return result;
}

int Planner::tryCandidates(int frame, int from, const World& world) {
    Candidate candidates[PoseCount];
    int count = 0;
    for (int to = 0; to < PoseCount; ++to) {
        if (!moves.reachable(from, to))
            continue;
        Candidate& c = candidates[count++];
        c.pose = to;
        c.after = world;
        c.outcome = step(c.after, stand, poseAt(to));
    }
    // At most six: an insertion sort of their places is all it takes.
    int order[PoseCount];
    for (int i = 0; i < count; ++i) {
        int j = i;
        for (; j > 0; --j) {
            const Candidate& a = candidates[i];
            const Candidate& b = candidates[order[j - 1]];
            if (!better(a.outcome, a.pose, b.outcome, b.pose, from))
                break;
            order[j] = order[j - 1];
        }
        order[j] = i;
    }

    int best = frame;
    for (int i = 0; i < count; ++i) {
        const Candidate& c = candidates[order[i]];
        path[frame] = c.pose;
        if (c.outcome.death) {
            if (frame > bestFrame) {
                bestFrame = frame;
                bestPath.assign(path.begin(), path.begin() + frame + 1);
            }
            continue;
        }
        const int result = search(frame + 1, c.pose, c.after);
        if (result == Survives)
            return Survives;
        best = std::max(best, result);
        if (cut)
            break;
    }
    return best;
}

// While no ball is in reach the pose changes nothing, so he turns and takes his guard for
// the next ball as soon as the last one is behind him, not at the last moment.
void Planner::faceEarly(std::vector<int>& poses, const World& start, int startPose) const {
    const int frames = static_cast<int>(poses.size());
    std::vector<bool> contact(frames, false);
    World world = start;
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < world.count; ++i) {
            BallCopy copy(world.balls[i]);
            copy.ball.advance();
            contact[f] = contact[f] || inReach(copy.ball, stand);
        }
        if (step(world, stand, poseAt(poses[f])).death)
            break;
    }
    int f = 0;
    while (f < frames) {
        if (contact[f]) {
            ++f;
            continue;
        }
        const int first = f;
        while (f < frames && !contact[f])
            ++f;
        if (f == frames)
            break; // nothing to face after this quiet stretch
        const int target = poses[f];
        const int before = first == 0 ? startPose : poses[first - 1];
        int via = -1;
        if (moves.reachable(before, target))
            via = target;
        else if (f - first >= 2) {
            for (int m = 0; m < PoseCount && via < 0; ++m) {
                if (moves.reachable(before, m) && moves.reachable(m, target))
                    via = m;
            }
        }
        if (via < 0)
            continue;
        poses[first] = via;
        std::fill(poses.begin() + first + 1, poses.begin() + f, target);
    }
}
