// The real game, played by the autopilot: the game's own start-up and its title and game
// screens in turn, exactly as the game's main runs them. Figures on standard output.
#include "app/game.h"
#include "app/screen.h"
#include "app/startup.h"
#include "app/title.h"
#include "options.h"
#include "session.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(OptionsUsage, stdout);
        return 0;
    }
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zorvan_autopilot: %s\n%s", error.c_str(), OptionsUsage);
        return 2;
    }
    // Never deleted: the game's own clean-up at exit may still read the clock.
    session = new Session(options);

    // Shown as the game shows its frames; no settings file read or written.
    ScreenChoice screen;
    screen.fullScreen = options.fullScreen;
    useScreenChoice(screen);
    startUp();
    for (;;) {
        runTitle();
        runGame();
    }
}
