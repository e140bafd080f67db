#pragma once
#include <string>

// How the autopilot plays. With the defaults it plays 120 s of game in real time, one game
// unless the fighter dies, then quits from the title screen.
struct Options {
    double seconds = 120;   // game time in all, over as many games as it takes
    double gameSeconds = 0; // ESC ends each game after this long; 0: only the total counts
    int games = 0;          // instead: this many games, each ended by ESC in its first frame
    bool fast = false;      // a frame clock that never waits: game time is frames / 75
    bool seeded = false;    // the random generator seeded with seed instead of the clock
    unsigned seed = 0;
    int launches = 200;      // ball launches timed at the end
    int nodeBudget = 20000;  // search steps the planner may take for one plan
    bool verbose = false;    // one line on stderr per game and per foreseen death
    bool firstFrame = false; // print the start-up time at the first frame shown, then exit
    bool fullScreen = false; // the game full screen instead of in its 640 by 480 window
};

// False with a message for anything it does not understand.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
extern const char* const OptionsUsage;
