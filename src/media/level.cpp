#include "media/level.h"

#include "core/failure.h"
#include "core/window.h"
#include "media/picture_quad.h"
#include "media/texture.h"

Level::~Level() {
    glDeleteTextures(1, &texture);
    FSOUND_Stream_Close(music);
}

void Level::loadImage(const std::string& path) {
    if (loaded)
        return;
    loaded = true;
    texture = loadTexture(path, GL_RGB, "Erreur dans le chargement de l'image de l'arriere plan");
}

// Covers every pixel, so the game never needs to clear the screen.
void Level::draw() {
    drawPictureQuad(texture, WindowWidth, WindowHeight);
}

void Level::loadMusic(const std::string& path, bool loop) {
    // A stream is opened at every game: close the previous game's first.
    FSOUND_Stream_Close(music);
    music = FSOUND_Stream_Open(path.c_str(), 0, 0, 0);
    if (music == nullptr)
        fail("Erreur dans le chargement de la musique du niveau", ExitSoundFailed, aboutFile(path));
    if (loop)
        FSOUND_Stream_SetLoopCount(music, -1);
}
