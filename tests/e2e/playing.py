"""Ways of playing that the tests need: losing on purpose."""

import scenes
from scenes import LEFT, MIDDLE
from support.waiting import wait_for

SIGHT_SECONDS = 5  # for the first ball to come into view
TURN_SECONDS = 3


def let_the_ball_through(game):
    """Turns the fighter's back to the first ball of a game that has just begun: he can
    parry only what comes at his front, so the ball goes on into his body."""
    def seen():
        game.fail_if_exited("a ball")
        return scenes.ball_side(game.screenshot())
    side = wait_for(seen, SIGHT_SECONDS, "the first ball")
    # He starts facing right, with his back to a ball from the left.
    if side == "left":
        return
    game.press("Left", lambda: scenes.shows_fighter(game.screenshot(), MIDDLE, LEFT),
               TURN_SECONDS, "him turning to the left")
