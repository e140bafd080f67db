"""One case of the matrix through the real binary: the game is taken to where it first
uses the file, then must either go on past it (the picture on the screen, the sound
loaded and the game going on) or stop with the file's line and status."""

import os
import tempfile

import expected_screen
import recording
import scenes
from game import START_SECONDS, TITLE_CAPTION, Game
from media_cases import GAME, TITLE
from playing import CROSSING_FRAMES, CROSSING_SECONDS, let_the_ball_through, wait_death
from support.waiting import wait_for

SHOW_SECONDS = 10
DEATH_SECONDS = 15  # the three seconds of the death, and slack
# libpng reports what it finds wrong in a picture on the standard error stream itself,
# before the game's own line; a player never sees either. Where a case allows it, only
# such lines may come besides the game's.
LIBPNG_LINES = ("libpng warning: ", "libpng error: ")
# Music that loads is also heard: SDL's disk driver records what the game plays.
RECORDED = {"level music"}
TITLE_SOUND_SECONDS = 15  # for the title sound to have played out
QUIET_TAIL = 0.3  # seconds of silence that tell it has
MUSIC_HEARD = (0.4, 1.0)  # seconds into a game: past the loop point of the shortest cut


def run(case):
    if case.fails or case.target.name not in RECORDED:
        with Game(case.changes) as game:
            CaseRun(game, case).run()
        return
    with tempfile.TemporaryDirectory(prefix="zorvan-hardening-") as folder:
        played = os.path.join(folder, "played.raw")
        with Game(case.changes, env=recording.environment(played)) as game:
            CaseRun(game, case, played).run()


class CaseRun:
    def __init__(self, game, case, played=None):
        self.game = game
        self.case = case
        self.played = played  # the recording of what the game plays, if any

    def run(self):
        if self.case.fails:
            self.reach_failure()
            self.check_failure()
        else:
            USE[self.case.target.name](self)
            self.leave()

    def leave(self):
        """ESC back to the title and ESC again: the process ends as a player ends it, so
        that in a sanitizer build the leak check at exit runs too."""
        if self.game.caption() != TITLE_CAPTION:
            self.back_to_title()
        self.game.press("Escape", lambda: not self.game.alive(), what="ESC to end the game")
        status = self.game.wait_exit()
        lines = self.game.stderr_lines()
        if status != 0:
            raise AssertionError("status %s at ESC; lines %r" % (status, lines))
        self.check_lines(lines)

    # --- a file the game must refuse ---

    def reach_failure(self):
        """Takes the game up to where the file is first needed."""
        stage = self.case.target.stage
        if stage == TITLE:
            return
        self.wait_title()
        if stage == GAME:
            self.game.press("Return", lambda: not self.game.alive(),
                            what="the game to stop at RETURN")
        else:
            self.game.start_game()
            let_the_ball_through(self.game)

    def check_failure(self):
        if self.case.target.stage in (TITLE, GAME):
            status = self.game.wait_exit()
        else:  # at the first death
            status = self.game.wait_exit_in_frames(CROSSING_FRAMES, CROSSING_SECONDS,
                                                   "the first death")
        lines = self.game.stderr_lines()
        target = self.case.target
        if status != target.status or not lines or lines[-1] != target.line:
            raise AssertionError("status %s and lines %r; wanted status %d and last line %r" %
                                 (status, lines, target.status, target.line))
        self.check_lines(lines[:-1])

    def check_lines(self, lines):
        if self.played is not None:
            lines = recording.game_lines(lines)
        libpng = self.case.libpng
        others = [line for line in lines if not (libpng and line.startswith(LIBPNG_LINES))]
        if others:
            raise AssertionError("the game wrote %r" % lines)

    # --- steps of play ---

    def wait_title(self, timeout=START_SECONDS):
        self.game.wait_title(timeout)
        self.check_lines(self.game.stderr_lines())

    def see(self, shows, what, timeout=SHOW_SECONDS):
        self.game.wait_screen(shows, timeout, what)

    def start(self):
        self.wait_title()
        self.game.start_game()

    def back_to_title(self):
        self.game.press("Escape", lambda: self.game.caption_if(lambda c: c == TITLE_CAPTION),
                        what="ESC to bring the title back")

    def see_a_ball(self):
        def ball():
            self.game.fail_if_exited("a ball")
            return scenes.ball_side(self.game.screenshot())
        wait_for(ball, SHOW_SECONDS, "a ball in play")

    def recorded_past(self, start, seconds, what):
        """Waits until the recording holds `seconds` more from byte `start` on."""
        def recorded():
            self.game.fail_if_exited(what)
            return recording.recorded_bytes(self.played) >= start + \
                recording.seconds_to_bytes(seconds)
        wait_for(recorded, SHOW_SECONDS, what)

    def wait_title_sound_over(self):
        """So that only the music plays once the game starts."""
        def quiet():
            self.game.fail_if_exited("the title sound to end")
            end = recording.recorded_bytes(self.played)
            tail = recording.seconds_to_bytes(QUIET_TAIL)
            return end > tail and recording.is_loud(recording.read(self.played)) and \
                not recording.is_loud(recording.read(self.played, end - tail))
        wait_for(quiet, TITLE_SOUND_SECONDS, "the title sound to end")

    def die(self, shows_death):
        let_the_ball_through(self.game)
        wait_death(self.game, shows_death)
        self.wait_title(DEATH_SECONDS)


# --- each file, used: the proof that the game went past it ---

def title_picture(run):
    run.wait_title()
    run.see(lambda shot: expected_screen.shows_title(shot, run.case.looks), "the title picture")


def background(run):
    run.start()
    run.see(lambda shot: expected_screen.shows_background(shot, run.case.looks),
            "the background")


def fighter_sheet(run):
    run.start()
    run.see(lambda shot: expected_screen.shows_fighter(shot, run.case.looks), "the fighter")


def ball_pictures(run):
    run.start()
    run.see_a_ball()


def death_picture(run):
    run.start()
    run.die(lambda shot: expected_screen.shows_death(shot, run.case.looks))


def title_sound(run):
    # Loaded and played at every entry of the title screen: the second one too.
    run.wait_title()
    run.see(scenes.shows_title, "the title picture")
    run.game.start_game()
    run.back_to_title()
    run.see(scenes.shows_title, "the title again")


def level_music(run):
    run.wait_title()
    run.wait_title_sound_over()
    run.game.start_game()
    start = recording.recorded_bytes(run.played)
    run.see(lambda shot: scenes.shows_fighter(shot, scenes.MIDDLE, scenes.RIGHT),
            "the game going on")
    # Still playing once it has come to its end (a cut one) and started again.
    first, last = MUSIC_HEARD
    run.recorded_past(start, last, "%.1f s of the game's sound" % last)
    heard = recording.read(run.played, start + recording.seconds_to_bytes(first),
                           start + recording.seconds_to_bytes(last))
    if not recording.is_loud(heard):
        raise AssertionError("silence %.1f to %.1f s into the game" % MUSIC_HEARD)
    run.back_to_title()


def death_sound(run):
    run.start()
    run.die(scenes.shows_death)


USE = {
    "title picture": title_picture,
    "background": background,
    "fighter sheet": fighter_sheet,
    "ball pictures": ball_pictures,
    "death picture": death_picture,
    "title sound": title_sound,
    "level music": level_music,
    "hit sound": ball_pictures,  # loaded with each ball's picture, as it is launched
    "death sound": death_sound,
}
