"""Ways of playing that the tests need: losing on purpose."""

import scenes
from scenes import LEFT, MIDDLE

# A ball comes in from its edge at 1 to 2.2 pixels a frame, and is some 300 pixels from
# the fighter's body: what it does is waited for in frames, which a busy machine makes
# slower, not fewer.
SIGHT_FRAMES = 100  # for the first ball to come into view (about 20 at the slowest)
SIGHT_SECONDS = 5
CROSSING_FRAMES = 400  # for it to get to him (about 310 at the slowest)
# ... and for the test to see it happen: the death picture shows for three seconds.
CROSSING_SECONDS = 15
TURN_SECONDS = 3


def let_the_ball_through(game):
    """Turns the fighter's back to the first ball of a game that has just begun: he can
    parry only what comes at his front, so the ball goes on into his body."""
    def seen():
        return scenes.ball_side(game.screenshot())
    side = game.wait_frames(seen, SIGHT_FRAMES, SIGHT_SECONDS, "the first ball")
    # He starts facing right, with his back to a ball from the left.
    if side == "left":
        return
    game.press("Left", lambda: scenes.shows_fighter(game.screenshot(), MIDDLE, LEFT),
               TURN_SECONDS, "him turning to the left")


def wait_death(game, shows_death=scenes.shows_death):
    """Once the ball let through has got to him: the death picture shows."""
    game.wait_screen(shows_death, CROSSING_SECONDS, "the death picture", frames=CROSSING_FRAMES)
