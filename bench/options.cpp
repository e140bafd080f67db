#include "options.h"

#include <cstdlib>
#include <cstring>

const char* const OptionsUsage =
    "usage: zorvan_autopilot [--seconds S] [--game-seconds S] [--games N] [--fast]\n"
    "                        [--seed N] [--launches N] [--budget N] [--verbose]\n"
    "                        [--first-frame]\n"
    "  --seconds S       play S seconds of game in all (default 120)\n"
    "  --game-seconds S  end each game with ESC after S seconds (default: no limit)\n"
    "  --games N         play N games instead, each ended by ESC in its first frame\n"
    "  --fast            never wait for the frame clock; game time counts 75 frames a second\n"
    "  --seed N          seed the game's random generator with N instead of the clock\n"
    "  --launches N      time N ball launches before quitting (default 200, 0: none)\n"
    "  --budget N        search steps allowed for one plan (default 20000)\n"
    "  --verbose         a line on stderr for every game and every foreseen death\n"
    "  --first-frame     print the time from exec to the first frame shown, then exit\n";

namespace {

bool number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0;
}

} // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (std::strcmp(name, "--fast") == 0) {
            options.fast = true;
            continue;
        }
        if (std::strcmp(name, "--verbose") == 0) {
            options.verbose = true;
            continue;
        }
        if (std::strcmp(name, "--first-frame") == 0) {
            options.firstFrame = true;
            continue;
        }
        double value = 0;
        if (i + 1 >= argc || !number(argv[i + 1], value)) {
            error = std::string("missing or bad value for ") + name;
            return false;
        }
        ++i;
        if (std::strcmp(name, "--seconds") == 0) {
            options.seconds = value;
        } else if (std::strcmp(name, "--game-seconds") == 0) {
            options.gameSeconds = value;
        } else if (std::strcmp(name, "--games") == 0) {
            options.games = static_cast<int>(value);
        } else if (std::strcmp(name, "--seed") == 0) {
            options.seeded = true;
            options.seed = static_cast<unsigned>(value);
        } else if (std::strcmp(name, "--launches") == 0) {
            options.launches = static_cast<int>(value);
        } else if (std::strcmp(name, "--budget") == 0) {
            options.nodeBudget = static_cast<int>(value);
        } else {
            error = std::string("unknown option ") + name;
            return false;
        }
    }
    return true;
}
