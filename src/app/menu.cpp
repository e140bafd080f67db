/*
 * Holds the title screen's picture, loaded once, and its jingle, replaced at every load, and frees
 * both on destruction.
 */
#include "app/menu.h"

#include "core/failure.h"
#include "core/window.h"
#include "media/picture_quad.h"
#include "media/texture.h"

Menu::~Menu() {
    glDeleteTextures(1, &texture);
    FSOUND_Sample_Free(titleSound);
}

void Menu::loadImage(const std::string& path) {
    // The flag has no initializer: it starts false because the global menu has static storage,
    // which is zeroed.
    if (loaded)
        return;
    loaded = true;
    texture = loadTexture(path, GL_RGB, "Erreur dans le chargement de l'image du menu");
}

void Menu::loadSound(const std::string& path) {
    // Loaded and checked before the old sample is freed, so titleSound is replaced only by a sound
    // that loaded.
    FSOUND_SAMPLE* sound = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0);
    if (sound == nullptr)
        fail("Erreur dans le chargement du son du menu", ExitSoundFailed, aboutFile(path));
    // The jingle is loaded at every entry: let go of the previous one.
    FSOUND_Sample_Free(titleSound);
    titleSound = sound;
}

void Menu::draw(int width) {
    drawPictureQuad(texture, width, WindowHeight);
}
