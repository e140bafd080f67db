/*
 * Plays by prediction: each frame compares the real balls and pose with those worked out one frame
 * earlier, and follows the stored plan only while both agree. Otherwise it searches again from
 * what is really there. startGame has to run before keysForFrame, since replan uses the planner
 * created there, and gameOver judges a death by the plan last made. The counters run on from game
 * to game, because startGame leaves them alone, and print writes the totals.
 */
#include "autopilot.h"

#include "actors/player.h"
#include "actors/roster.h"

#include <algorithm>
#include <ctime>

namespace {

// Counts only the time the calling thread spent running, so a busy machine does not inflate the
// cost of a plan.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

} // namespace

Autopilot::Autopilot(int nodeBudget, bool verboseLog) : budget(nodeBudget), verbose(verboseLog) {}

void Autopilot::startGame() {
    moves.learn(player);
    stand = Stand{player.x, player.y, player.source.w};
    // The planner is built from moves and stand, so both must be filled in first.
    planner.emplace(moves, stand, budget);
    plan = Plan();
    next = 0;
    // Forces a fresh plan in the first frame and keeps the pose expected in the previous game from
    // counting as a missed press.
    planned = false;
}

int Autopilot::currentPose() const {
    return poseIndex(Pose{player.guard, player.facing});
}

void Autopilot::replan(const World& now, int pose) {
    const double start = threadCpuMs();
    plan = planner->make(now, pose);
    const double spent = threadCpuMs() - start;
    next = 0;
    planned = true;
    ++plans;
    planCpuMs += spent;
    maxPlanCpuMs = std::max(maxPlanCpuMs, spent);
    maxNodes = std::max(maxNodes, plan.nodes);
    if (!plan.complete)
        ++cutPlans;
    if (!plan.survives) {
        ++doomedPlans;
        if (verbose)
            std::fprintf(stderr, "autopilot: no way through found, death in %d frames (%s)\n",
                         plan.deathFrame, plan.complete ? "search complete" : "search cut");
    }
}

int Autopilot::keysForFrame() {
    const World now = worldOf(balls);
    const int pose = currentPose();
    const bool onCourse =
        planned && next < plan.poses.size() && pose == expectedPose && sameBalls(now, expected);
    if (!onCourse) {
        if (planned && pose != expectedPose)
            ++missedPresses;
        replan(now, pose);
    }
    // Takes one pose per frame. A plan of three poses serves next = 0, 1 and 2; at 3 the test
    // above fails and a new plan is made. If even a new plan holds no pose, the present one is
    // kept.
    const int target = next < plan.poses.size() ? plan.poses[next++] : pose;
    // The prediction starts from the balls as they are now and is moved on with the target pose;
    // the next frame is checked against it.
    expected = now;
    step(expected, stand, poseAt(target));
    expectedPose = target;
    if (target == pose)
        return -1;
    ++presses;
    return moves.keysFor(pose, target);
}

void Autopilot::gameOver(bool died, double atSeconds) {
    if (!died)
        return;
    const char* kind = "unforeseen";
    // A plan without survival proves the death unavoidable only if its search ran to the end; a
    // cut search may have missed a way out.
    if (!plan.survives && plan.complete) {
        ++unavoidableDeaths;
        kind = "no way through the balls it knew of";
    } else if (!plan.survives) {
        ++cutDeaths;
        kind = "search cut short";
    } else {
        ++unforeseenDeaths;
    }
    if (verbose)
        std::fprintf(stderr, "autopilot: died at %.2f s: %s\n", atSeconds, kind);
}

void Autopilot::print(std::FILE* out) const {
    std::fprintf(out, "autopilot_presses: %ld\n", presses);
    std::fprintf(out, "autopilot_missed_presses: %ld\n", missedPresses);
    std::fprintf(out, "autopilot_plans: %ld\n", plans);
    std::fprintf(out, "autopilot_plans_without_way_through: %ld\n", doomedPlans);
    std::fprintf(out, "autopilot_plans_cut_by_budget: %ld\n", cutPlans);
    std::fprintf(out, "autopilot_plan_nodes_max: %d\n", maxNodes);
    std::fprintf(out, "autopilot_plan_cpu_ms_total: %.1f\n", planCpuMs);
    std::fprintf(out, "autopilot_plan_cpu_ms_max: %.2f\n", maxPlanCpuMs);
    std::fprintf(out, "autopilot_deaths_unavoidable: %ld\n", unavoidableDeaths);
    std::fprintf(out, "autopilot_deaths_search_cut: %ld\n", cutDeaths);
    std::fprintf(out, "autopilot_deaths_unforeseen: %ld\n", unforeseenDeaths);
}
