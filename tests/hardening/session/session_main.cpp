// Two hundred games in one process, as a long evening of play: the title, RETURN, then a
// game that ends by ESC, by a death or after a spell of parrying. After every game the
// textures, samples and streams still held must be exactly those of the objects that
// live between games; the resident memory may grow only a little from the first game to
// the last; and at exit nothing may be left.
#include "handle_ledger.h"
#include "resident_memory.h"
#include "scripted_player.h"

#include "actors/player.h"
#include "actors/roster.h"
#include "app/game.h"
#include "app/startup.h"
#include "app/title.h"
#include "core/counters.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int DefaultGames = 200;
const unsigned Seed = 1985; // the same balls every run
const int DeathEvery = 20;  // games 20, 40, ... end by a death: 3 s of the clock each
// Games 10 and 110 parry what comes for 1560 frames: the third ball joins at 1500.
const int ParryEvery = 100;
const int ParryFirst = 10;
const int ParryFrames = 1560;
// ESC at frame 1 to 40: a ball needs 130 frames or more to reach the fighter.
const int EscapeFrames = 40;
const int ReportEvery = 20;

// Between games: the title picture, the background and the fighter's sheet (or the
// death picture that replaced it); the title and death sounds; the level music, which
// stays open until the next game opens it again.
const std::size_t TexturesBetweenGames = 3;
const std::size_t SamplesBetweenGames = 2;
const std::size_t StreamsBetweenGames = 1;
// At most, during a game: three balls, each with its picture and hit sound, and a sheet
// being replaced (the new one is made before the old is deleted).
const std::size_t MaxBalls = 3;
const std::size_t TexturePeak = TexturesBetweenGames + MaxBalls + 1;
const std::size_t SamplePeak = SamplesBetweenGames + MaxBalls;
const std::size_t StreamPeak = StreamsBetweenGames;
// Generous: room for the heap's and the driver's own caches to settle, far below what a
// texture, sample or stream lost per game would cost over 200 games.
const long ResidentGrowthLimitKb = 24 * 1024;

const int FighterY = 300;
const int DeathY = 435;

[[noreturn]] void sessionFailed(const std::string& what) {
    std::fprintf(stderr, "long session: %s\n", what.c_str());
    std::fflush(stderr);
    std::exit(1);
}

GamePlan planFor(int game) {
    if (game % DeathEvery == 0)
        return {EndByDeath, 0};
    if (game % ParryEvery == ParryFirst)
        return {EndByParrying, ParryFrames};
    return {EndByEscape, 1 + game * 7 % EscapeFrames};
}

const char* endName(GameEnd end) {
    switch (end) {
    case EndByEscape:
        return "ESC";
    case EndByDeath:
        return "death";
    case EndByParrying:
        return "parrying";
    }
    return "?";
}

void printCounts(int game) {
    std::printf("after game %3d: textures %ld made, %ld deleted, %zu alive; samples %ld loaded, "
                "%ld freed, %zu alive; streams %ld opened, %ld closed, %zu alive; "
                "resident %ld KB, heap %ld KB\n",
                game, textures.made, textures.released, textures.live.size(), samples.made,
                samples.released, samples.live.size(), streams.made, streams.released,
                streams.live.size(), residentKb(), heapInUseKb());
}

void expectAlive(const char* what, const HandleLedger& ledger, std::size_t expected, int game) {
    if (ledger.live.size() != expected || ledger.strays != 0)
        sessionFailed("after game " + std::to_string(game) + ", " +
                      std::to_string(ledger.live.size()) + " " + what + " alive (expected " +
                      std::to_string(expected) + "), " + std::to_string(ledger.strays) +
                      " released that were not alive");
}

void expectPeak(const char* what, const HandleLedger& ledger, std::size_t limit) {
    if (ledger.peak > limit)
        sessionFailed(std::to_string(ledger.peak) + " " + what + " alive at once (at most " +
                      std::to_string(limit) + ")");
}

// Did the game end the way it was meant to? A parrying game may end either way.
void expectEnd(const GamePlan& plan, int game) {
    const bool died = player.y == DeathY;
    const bool standing = player.y == FighterY;
    const bool asPlanned = (plan.end == EndByEscape && standing) ||
                           (plan.end == EndByDeath && died) ||
                           (plan.end == EndByParrying && (died || standing));
    if (!asPlanned || !balls.empty())
        sessionFailed("game " + std::to_string(game) + " (" + endName(plan.end) +
                      ") ended with the fighter at y " + std::to_string(player.y) + " and " +
                      std::to_string(balls.size()) + " balls left");
}

struct Tally {
    int deaths = 0;
    int parries = 0;
};

void playGame(int game, Tally& tally) {
    const GamePlan plan = planFor(game);
    scriptedPlayer.enterTitle(false);
    runTitle();
    scriptedPlayer.enterGame(plan);
    runGame();
    // Parries count for the game they were made in only.
    if (scriptedPlayer.scoreAtStart != 0)
        sessionFailed("game " + std::to_string(game) + " began with a score of " +
                      std::to_string(scriptedPlayer.scoreAtStart));
    expectEnd(plan, game);
    expectAlive("textures", textures, TexturesBetweenGames, game);
    expectAlive("samples", samples, SamplesBetweenGames, game);
    expectAlive("streams", streams, StreamsBetweenGames, game);
    tally.deaths += player.y == DeathY;
    tally.parries += score;
}

} // namespace

// Runs once exit has done the game's own clean-up (SDL_Quit, then the global objects'
// destructors): the game must have let go of everything by then.
__attribute__((destructor)) static void expectNothingLeft() {
    std::printf("at exit: %zu textures, %zu samples, %zu streams alive\n", textures.live.size(),
                samples.live.size(), streams.live.size());
    std::fflush(stdout);
    if (!textures.live.empty() || !samples.live.empty() || !streams.live.empty() ||
        textures.strays != 0 || samples.strays != 0 || streams.strays != 0) {
        std::fprintf(stderr, "long session: handles left at exit, or released twice\n");
        std::_Exit(1);
    }
}

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : DefaultGames;
    if (games < 1)
        sessionFailed("usage: long_session [GAMES]");
    startUp();
    std::srand(Seed);

    Tally tally;
    long firstResident = 0;
    for (int game = 1; game <= games; ++game) {
        playGame(game, tally);
        if (game == 1)
            firstResident = residentKb();
        if (game == 1 || game % ReportEvery == 0 || game == games)
            printCounts(game);
    }
    const long growth = residentKb() - firstResident;
    std::printf("%d games: %d deaths, %d parries, at most %zu balls at once; at most %zu "
                "textures, %zu samples, %zu streams alive at once; resident memory grew by "
                "%ld KB from game 1 to game %d\n",
                games, tally.deaths, tally.parries, scriptedPlayer.mostBalls, textures.peak,
                samples.peak, streams.peak, growth, games);
    std::fflush(stdout);
    expectPeak("textures", textures, TexturePeak);
    expectPeak("samples", samples, SamplePeak);
    expectPeak("streams", streams, StreamPeak);
    if (scriptedPlayer.mostBalls > MaxBalls)
        sessionFailed(std::to_string(scriptedPlayer.mostBalls) + " balls at once");
    // Where it tells nothing, LeakSanitizer or valgrind itself looks for leaks.
    if (residentMemoryTells() && growth > ResidentGrowthLimitKb)
        sessionFailed("resident memory grew by " + std::to_string(growth) + " KB");

    // ESC on the title: the process ends through the game's own exit.
    scriptedPlayer.enterTitle(true);
    runTitle();
    sessionFailed("ESC on the title screen did not end the process");
}
