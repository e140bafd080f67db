// A whole game against the doubles: RETURN on the title, a few frames, ESC.
#include "fake_platform.h"

#include "actors/roster.h"
#include "app/game.h"
#include "app/title.h"

#include <gtest/gtest.h>

TEST(Game, TitleThenGameThenEscape) {
    resetGameWorld();
    fake.keys[SDLK_RETURN] = 1;
    fake.pushKeyDown(SDLK_RETURN);
    runTitle();
    EXPECT_EQ(fake.frameRate, 75);
    fake.keys[SDLK_RETURN] = 0;
    fake.keys[SDLK_ESCAPE] = 1;
    fake.pushKeyDown(SDLK_ESCAPE);
    runGame();
    EXPECT_TRUE(balls.empty());
    EXPECT_EQ(fake.caption, "Zorvan ; FPS : 0 ; Score : 0");
    resetGameWorld();
}
