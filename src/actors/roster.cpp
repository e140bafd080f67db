#include "actors/roster.h"

#include "core/counters.h"

#include <SDL.h>
#include <cstdlib>

BallList::iterator ballCursor;

namespace {

const char* const BallPictures[] = {
    "Medias/Sprites/Ball1.png", "Medias/Sprites/Ball2.png", "Medias/Sprites/Ball3.png",
    "Medias/Sprites/Ball4.png", "Medias/Sprites/Ball5.png",
};
const int BallPictureCount = 5;
const int BallSize = 44;
const Uint32 StepMilliseconds = 10000;
const std::int32_t LastBallStep = 2; // steps 1 and 2 add a ball, later steps raise the bonus
const double BonusStep = 0.5;

std::int64_t stepsPlayed() {
    return (SDL_GetTicks() - gameStartTicks) / StepMilliseconds;
}

bool onScreen(const Ball& ball) {
    const int xi = static_cast<int>(ball.x);
    return xi >= LeftmostX && xi <= RightmostX;
}

// Balls that leave -60..640 are replaced, each by a new one carrying the current bonus.
void recycleBalls() {
    ballCursor = balls.begin();
    while (ballCursor != balls.end()) {
        if (onScreen(**ballCursor)) {
            ++ballCursor;
            continue;
        }
        delete *ballCursor;
        ballCursor = balls.erase(ballCursor);
        spawnBall(speedBonus);
    }
}

} // namespace

// Five draws from rand, always in this order: side, the three of reset, picture.
void spawnBall(float bonus) {
    balls.push_back(new Ball());
    Ball* ball = balls.back();
    if (std::rand() % 2 == 1)
        ball->reset(LeftmostX, +1, bonus);
    else
        ball->reset(RightmostX, -1, bonus);
    ball->loadImage(BallPictures[std::rand() % BallPictureCount], BallSize, BallSize, 1, 1);
    ball->loadSound("Medias/Sounds/Hit.mp3");
}

void updateSchedule() {
    if (stepsPlayed() > difficultyStep && difficultyStep < LastBallStep) {
        ++difficultyStep;
        spawnBall(0.0f);
    }
    if (stepsPlayed() > difficultyStep && difficultyStep >= LastBallStep) {
        ++difficultyStep;
        speedBonus = static_cast<float>(speedBonus + BonusStep);
    }
    recycleBalls();
}

void clearBalls() {
    ballCursor = balls.begin();
    while (ballCursor != balls.end()) {
        delete *ballCursor;
        ballCursor = balls.erase(ballCursor);
    }
    difficultyStep = 0;
    speedBonus = 0.0f;
}
