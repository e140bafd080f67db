/*
 * Reads the command line through two tables, one of bare switches and one of options that take a
 * number. parseOptions tries each argument as a switch first, then as a valued option, and stops
 * at the first it cannot use with a message in error. Options read before that point stay stored,
 * so the caller should use the result only on success.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>

const char* const OptionsUsage =
    "usage: zorvan_autopilot [--seconds S] [--game-seconds S] [--games N] [--fast]\n"
    "                        [--seed N] [--launches N] [--budget N] [--verbose]\n"
    "                        [--first-frame] [--fullscreen] | --help\n"
    "  --seconds S       play S seconds of game in all (default 120)\n"
    "  --game-seconds S  end each game with ESC after S seconds (default: no limit)\n"
    "  --games N         play N games instead, each ended by ESC in its first frame\n"
    "  --fast            never wait for the frame clock; game time counts 75 frames a second\n"
    "  --seed N          seed the game's random generator with N instead of the clock\n"
    "  --launches N      time N ball launches before quitting (default 200, 0: none)\n"
    "  --budget N        search steps allowed for one plan (default 20000)\n"
    "  --verbose         a line on stderr for every game and every foreseen death\n"
    "  --first-frame     print the time from exec to the first frame shown, then exit\n"
    "  --fullscreen      play full screen (at the desktop's resolution), not in the window\n";

namespace {

// Accepts the text only if strtod used all of it and found a number: "12" passes, while "", "12x"
// and "-1" fail. NaN fails too, as it compares false with 0.
bool number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0;
}

// Pairs a switch with the member of Options it turns on; a new switch needs only a row in Flags.
struct Flag {
    const char* name;
    bool Options::*field;
};

// The setter takes a double whatever the field's type, so one number parser serves all the
// options; integer fields drop the fraction, and "--games 2.7" gives 2.
struct Valued {
    const char* name;
    void (*set)(Options&, double);
};

const Flag Flags[] = {
    {"--fast", &Options::fast},
    {"--verbose", &Options::verbose},
    {"--first-frame", &Options::firstFrame},
    {"--fullscreen", &Options::fullScreen},
};

const Valued ValuedOptions[] = {
    {"--seconds", [](Options& o, double v) { o.seconds = v; }},
    {"--game-seconds", [](Options& o, double v) { o.gameSeconds = v; }},
    {"--games", [](Options& o, double v) { o.games = static_cast<int>(v); }},
    {"--seed",
     [](Options& o, double v) {
         // Records that a seed was given at all, so that a seed of 0 can be told from none.
         o.seeded = true;
         o.seed = static_cast<unsigned>(v);
     }},
    {"--launches", [](Options& o, double v) { o.launches = static_cast<int>(v); }},
    {"--budget", [](Options& o, double v) { o.nodeBudget = static_cast<int>(v); }},
};

// False when name is not one of the flags.
bool applyFlag(const char* name, Options& options) {
    for (const Flag& flag : Flags) {
        if (std::strcmp(name, flag.name) == 0) {
            options.*flag.field = true;
            return true;
        }
    }
    return false;
}

// The pointer leads into the static table and stays valid; null means the name is unknown.
const Valued* valuedOption(const char* name) {
    for (const Valued& option : ValuedOptions) {
        if (std::strcmp(name, option.name) == 0)
            return &option;
    }
    return nullptr;
}

} // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (applyFlag(name, options))
            continue;
        const Valued* option = valuedOption(name);
        if (option == nullptr) {
            error = std::string("unknown option ") + name;
            return false;
        }
        double value = 0;
        // The bounds check comes first, so argv is not read past its end. In "--seconds --fast"
        // the second word is taken as the value and refused.
        if (i + 1 >= argc || !number(argv[i + 1], value)) {
            error = std::string("missing or bad value for ") + name;
            return false;
        }
        option->set(options, value);
        // Steps over the value, which would otherwise be read as an option name. An option given
        // twice keeps its last value.
        ++i;
    }
    return true;
}
