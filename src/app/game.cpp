#include "app/game.h"

#include "actors/parry.h"
#include "actors/player.h"
#include "actors/roster.h"
#include "app/frame_counter.h"
#include "core/counters.h"
#include "core/frame_clock.h"
#include "core/scene.h"
#include "media/level.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

const int FighterX = 260;
const int FighterY = 300;
// Long enough for both numbers at their widest.
const char CaptionFormat[] = "Zorvan ; FPS : %d ; Score : %i";
const std::size_t CaptionSize = sizeof("Zorvan ; FPS : -2147483648 ; Score : -2147483648");

void setUpGame() {
    score = 0;
    level.loadImage("Medias/Backgrounds/Background.png");
    player.loadSheet("Medias/Sprites/Zozidizi.png", 360, 320, 3, 2);
    level.loadMusic("Medias/Music/Zorvan.mp3", true);
    player.loadSound("Medias/Sounds/Die.mp3");
    player.x = FighterX;
    player.y = FighterY;
    player.facing = FacingRight;
    player.guard = GuardMiddle;
    player.showCell(0, 0);
    spawnBall(0.0f);
    FSOUND_Stream_Play(FSOUND_FREE, level.music);
    gameStartTicks = SDL_GetTicks();
}

// Every key press hands the whole keyboard state to the fighter; ESC held at any key
// press, or ESC's own press (a tap may be up again when its event is read), ends the game
// after this frame. True when the game should end.
bool readGameEvents() {
    bool end = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            const Uint8* keys = SDL_GetKeyState(NULL);
            if (keys[SDLK_ESCAPE] || event.key.keysym.sym == SDLK_ESCAPE)
                end = true;
            player.handleKeys(keys);
        } else if (event.type == SDL_QUIT) {
            exitProcess(0);
        }
    }
    return end;
}

// Moves and tests every ball; true when one killed the fighter. The balls behind the
// killing ball are skipped: the death sequence has already moved them.
bool moveAndTestBalls() {
    for (ballCursor = balls.begin(); ballCursor != balls.end(); ++ballCursor) {
        (*ballCursor)->advance();
        if (checkBall())
            return true;
    }
    return false;
}

void showCaption() {
    char caption[CaptionSize];
    std::snprintf(caption, sizeof caption, CaptionFormat, static_cast<int>(fpsShown), score);
    SDL_WM_SetCaption(caption, NULL);
}

void endGame() {
    FSOUND_Stream_Stop(level.music);
    clearBalls();
}

} // namespace

void runGame() {
    setUpGame();
    bool end = false;
    while (!end) {
        end = readGameEvents();
        if (moveAndTestBalls())
            end = true;
        updateSchedule();
        drawScene();
        countFrame();
        showCaption();
        SDL_framerateDelay(&frameRate);
        SDL_GL_SwapBuffers();
    }
    endGame();
}
