#pragma once
#include <SDL.h>
#include <cstddef>
#include <vector>

// How one game of the session is to end.
enum GameEnd {
    EndByEscape,   // ESC at a given frame, long before any ball can reach the fighter
    EndByDeath,    // his back turned to the first ball, which then goes through him
    EndByParrying, // he parries what he can, ESC at a given frame unless a ball kills first
};

struct GamePlan {
    GameEnd end;
    int escapeFrame; // for EndByEscape and EndByParrying
};

// The player of the session, asked at each pass over the events which keys to press.
class ScriptedPlayer {
  public:
    bool onTitle = true;
    bool leaving = false; // ESC at this title screen: the process ends
    GamePlan plan{EndByEscape, 1};
    int pass = 0;              // passes over the events since the screen began
    std::size_t mostBalls = 0; // the most balls seen in play at once
    int scoreAtStart = 0;      // the score at the first pass of the game in play

    void enterTitle(bool leave);
    void enterGame(GamePlan gamePlan);
    // The keys to hold for one key press at the pass that begins; none for no press. The
    // first one is the key of the press.
    std::vector<SDLKey> keysForNextPass();
};

extern ScriptedPlayer scriptedPlayer;
