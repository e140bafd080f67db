#include "scripted_player.h"

#include "actors/player.h"
#include "actors/roster.h"
#include "core/counters.h"
#include "parry_reflex.h"

#include <algorithm>

ScriptedPlayer scriptedPlayer;

void ScriptedPlayer::enterTitle(bool leave) {
    onTitle = true;
    leaving = leave;
    pass = 0;
}

void ScriptedPlayer::enterGame(GamePlan gamePlan) {
    onTitle = false;
    plan = gamePlan;
    pass = 0;
}

std::vector<SDLKey> ScriptedPlayer::keysForNextPass() {
    ++pass;
    if (onTitle) {
        if (pass == 1)
            return {leaving ? SDLK_ESCAPE : SDLK_RETURN};
        return {};
    }
    mostBalls = std::max(mostBalls, balls.size());
    if (pass == 1)
        scoreAtStart = score;
    switch (plan.end) {
    case EndByEscape:
        if (pass == plan.escapeFrame)
            return {SDLK_ESCAPE};
        return {};
    case EndByDeath:
        // He starts facing right, his back to a ball from the left; one from the right
        // comes at his front and could be parried, so he turns round.
        if (pass == 1 && !balls.empty() && balls.front()->direction == -1)
            return {SDLK_LEFT};
        return {};
    case EndByParrying:
        if (pass == plan.escapeFrame)
            return {SDLK_ESCAPE};
        return parryKeys();
    }
    return {};
}
