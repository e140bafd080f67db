// The fighter: his keys, his quad, his sheets and his death sound.
#include "fake_platform.h"

#include "actors/player.h"
#include "media/picture_quad.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// These paths are compared as strings: they are passed to the loaders, expected back in the fake's
// lists of loaded paths, and put in fake.missing to make a load fail.
const char FighterSheet[] = "Medias/Sprites/Zozidizi.png";
const char DeathPicture[] = "Medias/Sprites/Die.png";
const char DeathSound[] = "Medias/Sounds/Die.mp3";

// The fighter as a game leaves him before its first frame.
void standAtStartOfGame() {
    // A 360 by 320 sheet in 3 columns and 2 rows gives cells of 120 by 160. Loading leaves place,
    // guard and facing alone, so they are set by hand below.
    player.loadSheet(FighterSheet, 360, 320, 3, 2);
    player.loadSound(DeathSound);
    player.x = 260;
    player.y = 300;
    player.facing = FacingRight;
    player.guard = GuardMiddle;
    // Column 0 is the middle guard and row 0 is facing right, so the cell agrees with the two
    // fields just set.
    player.showCell(0, 0);
}

void expectSource(int x, int y, int w, int h) {
    EXPECT_EQ(player.source.x, x);
    EXPECT_EQ(player.source.y, y);
    EXPECT_EQ(player.source.w, w);
    EXPECT_EQ(player.source.h, h);
}

// The tests share the global player and fake, so the world is reset on both sides of each test and
// no texture, sample or logged quad carries over.
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGameWorld(); }
    void TearDown() override { resetGameWorld(); }
};

struct KeyCase {
    const char* name;
    std::vector<SDLKey> held; // the keyboard state at the key press
    Facing facingBefore;
    Guard guardBefore;
    Guard guard;
    Facing facing;
    // In pixels: column times 120 and row times 160. The low guard is column 1 and the high guard
    // column 2, so a high guard facing left is 240, 160.
    int cellX, cellY; // source after
};

// Column = guard, row = facing; cells are 120 by 160.
const KeyCase keyCases[] = {
    {"UP facing right", {SDLK_UP}, FacingRight, GuardMiddle, GuardHigh, FacingRight, 240, 0},
    {"then LEFT keeps the high guard",
     {SDLK_LEFT},
     FacingRight,
     GuardHigh,
     GuardHigh,
     FacingLeft,
     240,
     160},
    {"LEFT facing left", {SDLK_LEFT}, FacingLeft, GuardHigh, GuardMiddle, FacingLeft, 0, 160},
    {"RIGHT facing right", {SDLK_RIGHT}, FacingRight, GuardLow, GuardMiddle, FacingRight, 0, 0},
    {"RIGHT facing left turns keeping the guard",
     {SDLK_RIGHT},
     FacingLeft,
     GuardHigh,
     GuardHigh,
     FacingRight,
     240,
     0},
    {"DOWN facing left", {SDLK_DOWN}, FacingLeft, GuardMiddle, GuardLow, FacingLeft, 120, 160},
    {"UP and DOWN give low",
     {SDLK_UP, SDLK_DOWN},
     FacingRight,
     GuardMiddle,
     GuardLow,
     FacingRight,
     120,
     0},
    {"UP and DOWN give low facing left",
     {SDLK_UP, SDLK_DOWN},
     FacingLeft,
     GuardHigh,
     GuardLow,
     FacingLeft,
     120,
     160},
    {"UP with the side faced gives middle",
     {SDLK_UP, SDLK_RIGHT},
     FacingRight,
     GuardMiddle,
     GuardMiddle,
     FacingRight,
     0,
     0},
    {"UP with the side faced gives middle, left",
     {SDLK_UP, SDLK_LEFT},
     FacingLeft,
     GuardLow,
     GuardMiddle,
     FacingLeft,
     0,
     160},
    {"UP with the other side turns high",
     {SDLK_UP, SDLK_LEFT},
     FacingRight,
     GuardMiddle,
     GuardHigh,
     FacingLeft,
     240,
     160},
    {"DOWN with the other side turns low",
     {SDLK_DOWN, SDLK_RIGHT},
     FacingLeft,
     GuardHigh,
     GuardLow,
     FacingRight,
     120,
     0},
    {"LEFT and RIGHT facing right",
     {SDLK_LEFT, SDLK_RIGHT},
     FacingRight,
     GuardLow,
     GuardLow,
     FacingRight,
     120,
     0},
    {"LEFT and RIGHT facing left",
     {SDLK_LEFT, SDLK_RIGHT},
     FacingLeft,
     GuardHigh,
     GuardMiddle,
     FacingRight,
     0,
     0},
    {"UP, LEFT and RIGHT facing right",
     {SDLK_UP, SDLK_LEFT, SDLK_RIGHT},
     FacingRight,
     GuardMiddle,
     GuardHigh,
     FacingRight,
     240,
     0},
    {"DOWN, LEFT and RIGHT facing left",
     {SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT},
     FacingLeft,
     GuardMiddle,
     GuardMiddle,
     FacingRight,
     0,
     0},
    // UP held, DOWN pressed and released: a space bar press brings the high guard back.
    {"space with UP held",
     {SDLK_UP, SDLK_SPACE},
     FacingRight,
     GuardLow,
     GuardHigh,
     FacingRight,
     240,
     0},
    {"space alone changes nothing",
     {SDLK_SPACE},
     FacingLeft,
     GuardLow,
     GuardLow,
     FacingLeft,
     120,
     160},
    {"nothing held changes nothing", {}, FacingRight, GuardHigh, GuardHigh, FacingRight, 240, 0},
};

// The expected results fit keys taken in the order UP, DOWN, LEFT, RIGHT, each acting on what the
// one before left. A side key turns him and keeps the guard, or gives the middle guard if he
// already faces that side. With LEFT and RIGHT held, facing left with a high guard, LEFT gives
// middle, then RIGHT turns him and keeps middle.
TEST_F(PlayerTest, HandleKeysSetsGuardFacingAndCell) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.name);
        standAtStartOfGame();
        player.facing = c.facingBefore;
        player.guard = c.guardBefore;
        // The cell has to match the starting guard and facing, because the cases where no key acts
        // expect that same cell afterwards.
        player.showCell(c.guardBefore, c.facingBefore);
        // Zeroed means no key is held, and the size lets any key code below SDLK_LAST serve as an
        // index.
        Uint8 keys[SDLK_LAST] = {};
        for (SDLKey key : c.held)
            keys[key] = 1;

        player.handleKeys(keys);

        EXPECT_EQ(player.guard, c.guard);
        EXPECT_EQ(player.facing, c.facing);
        expectSource(c.cellX, c.cellY, 120, 160);
        // Keys change only his stance, never his place.
        EXPECT_EQ(player.x, 260);
        EXPECT_EQ(player.y, 300);
    }
}

struct DrawCase {
    const char* name;
    Guard guard;
    Facing facing;
    bool dead; // the death picture replaced the sheet
    // In drawing order: top left, bottom left, bottom right, top right. Each has its texture
    // position first, then its screen position.
    FakeVertex corners[4];
};

// Texture positions are fractions of the sheet: a 120 wide column is a third of 360, and a 160
// high row is half of 320.
const float Third = 1.0f / 3;
const float TwoThirds = 2.0f / 3;

// For the low guard facing left, column 1 and row 1 span 1/3 to 2/3 across and 1/2 to 1 down; on
// screen 260 + 120 = 380 and 300 + 160 = 460. The death picture is a single cell, so it spans 0 to
// 1 and ends at 255 + 156 = 411 and 435 + 32 = 467.
const DrawCase drawCases[] = {
    {"start of a game",
     GuardMiddle,
     FacingRight,
     false,
     {{0, 0, 260, 300, true},
      {0, 0.5f, 260, 460, true},
      {Third, 0.5f, 380, 460, true},
      {Third, 0, 380, 300, true}}},
    {"low guard facing left",
     GuardLow,
     FacingLeft,
     false,
     {{Third, 0.5f, 260, 300, true},
      {Third, 1, 260, 460, true},
      {TwoThirds, 1, 380, 460, true},
      {TwoThirds, 0.5f, 380, 300, true}}},
    {"death picture whatever the guard and facing",
     GuardHigh,
     FacingLeft,
     true,
     {{0, 0, 255, 435, true},
      {0, 1, 255, 467, true},
      {1, 1, 411, 467, true},
      {1, 0, 411, 435, true}}},
};

TEST_F(PlayerTest, DrawShowsTheCellAtHisPlaceWithTheAlphaTest) {
    for (const DrawCase& c : drawCases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole loop. Without this reset the quads of earlier cases would
        // pile up and the count of 2 below would fail from the second case on.
        resetGameWorld();
        standAtStartOfGame();
        player.guard = c.guard;
        player.facing = c.facing;
        player.showCell(c.guard, c.facing);
        if (c.dead) {
            // Loaded after showCell has picked another cell, so the full picture appears only if
            // loading goes back to the first cell.
            player.loadSheet(DeathPicture, 156, 32, 1, 1);
            player.x = 255;
            player.y = 435;
        }

        player.draw();
        drawPictureQuad(9, 640, 480); // whatever comes next is drawn without the alpha test

        // An assertion that stops the test, since the lines below index both quads.
        ASSERT_EQ(fake.quads.size(), 2u);
        const FakeQuad& quad = fake.quads[0];
        EXPECT_EQ(quad.texture, player.texture);
        EXPECT_EQ(quad.texture, fake.nextTexture - 1); // the latest sheet
        EXPECT_TRUE(quad.alphaTest);
        EXPECT_FLOAT_EQ(quad.alphaRef, 0.5f); // GL_GREATER, else the double records -1
        ASSERT_EQ(quad.vertices.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Thirds are not exact in floating point, so these are compared with a tolerance,
            // while the whole pixel positions below are compared exactly.
            EXPECT_FLOAT_EQ(quad.vertices[i].s, c.corners[i].s);
            EXPECT_FLOAT_EQ(quad.vertices[i].t, c.corners[i].t);
            EXPECT_EQ(quad.vertices[i].x, c.corners[i].x);
            EXPECT_EQ(quad.vertices[i].y, c.corners[i].y);
            EXPECT_TRUE(quad.vertices[i].integer);
        }
        // Fails if draw leaves the alpha test switched on for the next quad.
        EXPECT_FALSE(fake.quads[1].alphaTest);
    }
}

TEST_F(PlayerTest, LoadSheetResetsTheCellOnly) {
    player.loadSheet(FighterSheet, 360, 320, 3, 2);
    expectSource(0, 0, 120, 160);
    EXPECT_EQ(player.texture, 1u);

    player.x = 260;
    player.y = 300;
    player.guard = GuardHigh;
    player.facing = FacingLeft;
    // Moves the source to 240, 160 first, so that the return to 0, 0 after the second load can be
    // seen.
    player.showCell(GuardHigh, FacingLeft);
    player.loadSheet(DeathPicture, 156, 32, 1, 1);

    expectSource(0, 0, 156, 32);
    EXPECT_EQ(player.sheetWidth, 156);
    EXPECT_EQ(player.sheetHeight, 32);
    EXPECT_EQ(player.columns, 1);
    EXPECT_EQ(player.rows, 1);
    // The fake numbers textures upward from 1 after a reset, so the second load gets 2 even though
    // the first texture is replaced.
    EXPECT_EQ(player.texture, 2u);
    EXPECT_EQ(player.x, 260);
    EXPECT_EQ(player.y, 300);
    EXPECT_EQ(player.guard, GuardHigh);
    EXPECT_EQ(player.facing, FacingLeft);
    EXPECT_EQ(fake.texturePaths, (std::vector<std::string>{FighterSheet, DeathPicture}));
    EXPECT_EQ(fake.textureFormats, (std::vector<unsigned>{GL_RGBA, GL_RGBA}));
}

// Every game loads the sheet, the death sound and, at death, the death picture anew.
TEST_F(PlayerTest, ManyGamesKeepOneTextureAndOneSampleAlive) {
    const int games = 40;
    for (int game = 0; game < games; ++game) {
        player.loadSheet(FighterSheet, 360, 320, 3, 2);
        player.loadSound(DeathSound);
        player.loadSheet(DeathPicture, 156, 32, 1, 1);
    }

    // These count every load made, 80 textures and 40 samples, whereas the live counts below leave
    // out what has been released. One of each left means that each load frees what it replaces.
    EXPECT_EQ(fake.texturePaths.size(), 2u * games);
    EXPECT_EQ(fake.samples.size(), std::size_t(games));
    EXPECT_EQ(fake.liveTextures(), 1);
    EXPECT_EQ(player.texture, fake.nextTexture - 1);
    EXPECT_EQ(fake.liveSamples(), 1);
    EXPECT_FALSE(fake.samples.back()->freed);
    EXPECT_EQ(fake.samples.back()->path, DeathSound);
    // The sound handle and the fake's sample have different pointer types, so both are compared as
    // plain addresses.
    EXPECT_EQ(reinterpret_cast<const void*>(player.dieSound),
              reinterpret_cast<const void*>(fake.samples.back()));
}

TEST_F(PlayerTest, DestructorReleasesTheLastSheetAndSound) {
    {
        // A local fighter, so that his destructor runs at the closing brace; the global player
        // outlives the test.
        Player fighter{};
        fighter.loadSheet(FighterSheet, 360, 320, 3, 2);
        fighter.loadSound(DeathSound);
        fighter.loadSound(DeathSound);
        fighter.loadSheet(DeathPicture, 156, 32, 1, 1);
        // Checked while he is still alive: one of each remains after the reloads, so the zeros
        // below come from the destructor.
        EXPECT_EQ(fake.liveTextures(), 1);
        EXPECT_EQ(fake.liveSamples(), 1);
    }
    EXPECT_EQ(fake.liveTextures(), 0);
    EXPECT_EQ(fake.liveSamples(), 0);
}

using PlayerDeathTest = PlayerTest;

// GoogleTest runs suites whose names end in DeathTest before the others, hence the alias of the
// fixture.
TEST_F(PlayerDeathTest, MissingSheetEndsWithStatus3) {
    fake.missing = {FighterSheet};
    // The call runs in a child process, so its exit does not end the test run. The anchors require
    // this line to be all that is written to the error stream.
    EXPECT_EXIT(player.loadSheet(FighterSheet, 360, 320, 3, 2), ::testing::ExitedWithCode(3),
                "^Erreur dans le chargement de l'image du joueur\n$");
}

TEST_F(PlayerDeathTest, MissingDeathSoundEndsWithStatus4AndOneLine) {
    fake.missing = {DeathSound};
    EXPECT_EXIT(player.loadSound(DeathSound), ::testing::ExitedWithCode(4),
                "^Erreur dans le chargement du son de la mort du joueur\n$");
}

} // namespace
