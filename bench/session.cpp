/*
 * Steers a whole run from two hooks, one before the events are read and one after a frame is
 * shown. Whether the global ball list is empty tells the title screen from a game. During a game
 * onGame() keeps gameMs up to date and presses the keys; the first title pass afterwards books
 * that time and the score, then either starts another game or prints the figures and quits.
 */
#include "session.h"

#include "actors/player.h"
#include "actors/roster.h"
#include "core/counters.h"
#include "keyboard.h"
#include "launch_timing.h"
#include "process_figures.h"

#include <algorithm>
#include <cstdlib>

Session* session = nullptr;

namespace {

const float LaunchY = 430.0f;      // a ball's y until its first motion step
const double BonusStageMs = 30000; // the speed bonus starts 30 s into a game
const double MsPerS = 1000;

// Balls launched since the last ball pass: they have not moved yet.
int ballsJustLaunched() {
    return static_cast<int>(
        std::count_if(balls.begin(), balls.end(), [](const Ball* b) { return b->y == LaunchY; }));
}

} // namespace

// Resident memory and the heap really in use, so that growth can be told from a leak.
void Session::logGame(std::size_t number, const GameRecord& game) {
    std::fprintf(stderr, "game %zu: %.2f s, score %d, %s, rss %ld KB, heap in use %ld KB\n", number,
                 game.seconds, game.score, game.died ? "died" : "ended with ESC", currentRssKb(),
                 heapInUseKb());
}

Session::Session(const Options& chosen)
    : options(chosen), autopilot(chosen.nodeBudget, chosen.verbose) {
    clock.start(options.fast);
}

// The game holds balls from its set-up to its clean-up; the title screen never does.
void Session::beforeEvents() {
    if (balls.empty())
        onTitle();
    else
        onGame();
}

void Session::frameShown() {
    frames.frameShown(!balls.empty(), ballsJustLaunched());
    if (options.firstFrame) {
        std::printf("startup_ms: %.1f\n", frames.startup());
        std::fflush(stdout);
        std::exit(0);
    }
}

void Session::onTitle() {
    // inGame still set on the title screen means a game has just ended; clearing it books that
    // game once, however many title passes follow.
    if (inGame) {
        inGame = false;
        // A game that ended without the ESC pressed in onGame() counts as a death.
        const bool died = !escapePressed;
        games.push_back(GameRecord{gameMs / MsPerS, died, score});
        playedMs += gameMs;
        autopilot.gameOver(died, gameMs / MsPerS);
        if (options.verbose)
            logGame(games.size(), games.back());
        // Taken after a full game, so that what the first game loads is not counted as growth.
        if (games.size() == 1)
            rssAfterFirstGame = currentRssKb();
    }
    // Must come after the booking above, since finished() reads games and playedMs.
    if (finished()) {
        printFigures();
        pressKeys(0, true, false); // ESC on the title screen: the game exits with status 0
        return;
    }
    pressKeys(0, false, true);
}

void Session::onGame() {
    if (!inGame) {
        inGame = true;
        escapePressed = false;
        autopilot.startGame();
    }
    gameMs = static_cast<double>(clock.ticks() - gameStartTicks);
    maxBonus = std::max(maxBonus, speedBonus);
    // Counts game time over all games: 20 s played before plus 10 s of this one is enough. The
    // reading is taken once and stays -1 if the run is shorter.
    if (rssAt30s < 0 && playedMs + gameMs >= BonusStageMs)
        rssAt30s = currentRssKb();
    // Returns before the autopilot is asked, so ESC goes out without arrow keys.
    if (timeToEndGame(gameMs)) {
        escapePressed = true;
        pressKeys(0, true, false);
        return;
    }
    const int keys = autopilot.keysForFrame();
    if (keys >= 0)
        pressKeys(static_cast<ArrowKeys>(keys), false, false);
}

bool Session::timeToEndGame(double ms) const {
    if (options.games > 0)
        return true; // ESC in the first frame
    if (options.gameSeconds > 0 && ms >= options.gameSeconds * MsPerS)
        return true;
    // With seconds at 120 and 100 s already played, this game ends at 20 s.
    return playedMs + ms >= options.seconds * MsPerS;
}

bool Session::finished() const {
    if (options.games > 0)
        return static_cast<int>(games.size()) >= options.games;
    // The same sum that made timeToEndGame() press ESC is now in playedMs, so reaching the total
    // does not start one more game.
    return playedMs >= options.seconds * MsPerS;
}

void Session::printGames(std::FILE* out) const {
    int deaths = 0;
    int deathsBefore30s = 0;
    int bestScore = 0;
    long totalScore = 0;
    double longest = 0;
    double firstDeath = -1;
    for (const GameRecord& game : games) {
        if (game.died) {
            ++deaths;
            // The comparison adds 0 or 1; a death at exactly 30 s is not counted.
            deathsBefore30s += game.seconds * MsPerS < BonusStageMs;
            // The length of the first game that ended in death, which need not be the shortest; -1
            // leaves its line out.
            if (firstDeath < 0)
                firstDeath = game.seconds;
        }
        bestScore = std::max(bestScore, game.score);
        totalScore += game.score;
        longest = std::max(longest, game.seconds);
    }
    std::fprintf(out, "games: %zu\n", games.size());
    std::fprintf(out, "game_seconds_total: %.2f\n", playedMs / MsPerS);
    std::fprintf(out, "longest_game_s: %.2f\n", longest);
    std::fprintf(out, "deaths: %d\n", deaths);
    std::fprintf(out, "deaths_before_30s: %d\n", deathsBefore30s);
    if (firstDeath >= 0)
        std::fprintf(out, "first_death_s: %.2f\n", firstDeath);
    std::fprintf(out, "score_total: %ld\n", totalScore);
    std::fprintf(out, "score_best: %d\n", bestScore);
    std::fprintf(out, "speed_bonus_max: %.1f\n", maxBonus);
    std::fprintf(out, "bonus_stage_reached: %s\n", maxBonus > 0 ? "yes" : "no");
}

void Session::printFigures() {
    std::FILE* out = stdout;
    // Frame figures are printed for real-time play alone: the fast clock does not wait, and
    // counted games end in their first frame.
    if (options.games == 0 && !options.fast)
        frames.print(out, true);
    printGames(out);
    autopilot.print(out);
    if (options.games > 0) {
        const long rssLast = currentRssKb();
        std::fprintf(out, "rss_after_game_1_kb: %ld\n", rssAfterFirstGame);
        std::fprintf(out, "rss_after_game_%d_kb: %ld\n", options.games, rssLast);
        std::fprintf(out, "rss_growth_kb: %ld\n", rssLast - rssAfterFirstGame);
    } else {
        std::fprintf(out, "rss_at_30s_of_game_kb: %ld\n", rssAt30s);
        std::fprintf(out, "rss_at_end_kb: %ld\n", currentRssKb());
    }
    // Comes last so that the launches cannot add to the memory figures above.
    timeLaunches(options.launches, out);
    std::fflush(out);
}
