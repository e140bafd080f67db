#include "actors/player.h"

#include "core/failure.h"
#include "media/texture.h"

Player::~Player() {
    glDeleteTextures(1, &texture);
    FSOUND_Sample_Free(dieSound);
}

void Player::loadSheet(const std::string& path, int newSheetWidth, int newSheetHeight,
                       int newColumns, int newRows) {
    sheetWidth = newSheetWidth;
    sheetHeight = newSheetHeight;
    columns = newColumns;
    rows = newRows;
    showCell(0, 0);
    const GLuint sheet =
        loadTexture(path, GL_RGBA, "Erreur dans le chargement de l'image du joueur");
    // A sheet is loaded twice a game (fighter, then death picture): drop the one replaced.
    glDeleteTextures(1, &texture);
    texture = sheet;
}

void Player::loadSound(const std::string& path) {
    FSOUND_SAMPLE* sound = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0);
    if (sound == nullptr)
        fail("Erreur dans le chargement du son de la mort du joueur", ExitSoundFailed,
             aboutFile(path));
    FSOUND_Sample_Free(dieSound); // the previous game's
    dieSound = sound;
}

void Player::showCell(int column, int row) {
    source.w = static_cast<Uint16>(cellWidth());
    source.h = static_cast<Uint16>(cellHeight());
    source.x = static_cast<Sint16>(column * source.w);
    source.y = static_cast<Sint16>(row * source.h);
}

void Player::draw() {
    const float s0 = static_cast<float>(static_cast<double>(source.x) / sheetWidth);
    const float s1 = static_cast<float>(static_cast<double>(source.x + source.w) / sheetWidth);
    const float t0 = static_cast<float>(static_cast<double>(source.y) / sheetHeight);
    const float t1 = static_cast<float>(static_cast<double>(source.y + source.h) / sheetHeight);

    // Texels at half alpha or less are not drawn: the sheet's background stays invisible.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2i(x, y);
    glTexCoord2f(s0, t1);
    glVertex2i(x, y + source.h);
    glTexCoord2f(s1, t1);
    glVertex2i(x + source.w, y + source.h);
    glTexCoord2f(s1, t0);
    glVertex2i(x + source.w, y);
    glEnd();
    glDisable(GL_ALPHA_TEST);
}

// UP and DOWN set the guard (DOWN wins); the arrow of the side already faced drops the
// guard to the middle, the other arrow turns him round keeping the guard (RIGHT is
// tested last, so both arrows together end facing right).
void Player::handleKeys(const Uint8* keys) {
    if (keys[SDLK_UP]) {
        guard = GuardHigh;
        showCell(GuardHigh, facing);
    }
    if (keys[SDLK_DOWN]) {
        guard = GuardLow;
        showCell(GuardLow, facing);
    }
    if (keys[SDLK_LEFT]) {
        if (facing == FacingLeft) {
            guard = GuardMiddle;
        } else {
            facing = FacingLeft;
        }
        showCell(guard, FacingLeft);
    }
    if (keys[SDLK_RIGHT]) {
        if (facing == FacingRight) {
            guard = GuardMiddle;
        } else {
            facing = FacingRight;
        }
        showCell(guard, FacingRight);
    }
}
