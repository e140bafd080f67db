#pragma once
#include "autopilot.h"
#include "frame_log.h"
#include "game_clock.h"
#include "options.h"

#include <vector>

// One run of the game under the autopilot: RETURN on the title screen, the autopilot in
// every game, ESC when the time or the number of games is up, then the figures, then ESC
// on the title screen, which ends the process the game's own way.
class Session {
  public:
    explicit Session(const Options& options);
    // The first SDL_PollEvent of each pass of a loop that reads events.
    void beforeEvents();
    // Just after each buffer swap.
    void frameShown();
    // Around each wait for the frame clock.
    void frameWaitStarts() { frames.waitStarts(); }
    void frameWaitEnds() { frames.waitEnds(); }
    const Options& settings() const { return options; }
    GameClock clock;

  private:
    struct GameRecord {
        double seconds;
        bool died;
        int score;
    };

    void onTitle();
    void onGame();
    bool timeToEndGame(double gameMs) const;
    bool finished() const;
    void printFigures();
    void printGames(std::FILE* out) const;
    static void logGame(std::size_t number, const GameRecord& game);

    Options options;
    Autopilot autopilot;
    FrameLog frames;
    bool inGame = false;
    bool escapePressed = false;
    double gameMs = 0;
    double playedMs = 0;
    float maxBonus = 0;
    std::vector<GameRecord> games;
    long rssAfterFirstGame = -1;
    long rssAt30s = -1;
};

// The run under way, for the wrapped SDL calls.
extern Session* session;
