#include "actors/ball.h"

#include "core/failure.h"
#include "media/texture.h"

#include <cmath>
#include <cstdlib>

namespace {

const double FloorY = 420.0;     // top edge of a ball at the low point of a hop
const float LaunchY = 430.0f;    // replaced by the first motion step
const double StepDivisor = 10.0; // speed is in tenths of a pixel per frame

} // namespace

Ball::~Ball() {
    glDeleteTextures(1, &texture);
    FSOUND_Sample_Free(hitSound);
}

// Three draws from rand, always in this order: frequency, amplitude, speed.
void Ball::reset(int xStart, int newDirection, float newBonus) {
    bonus = newBonus;
    frequency = static_cast<float>(1.0 / (std::rand() % 40 + 30));
    amplitude = std::rand() % 140 + 5;
    speed = std::rand() % 13 + 10;
    x = static_cast<float>(xStart);
    y = LaunchY;
    direction = newDirection;
}

void Ball::loadImage(const std::string& path, int newWidth, int newHeight, int newColumns,
                     int newRows) {
    width = newWidth;
    height = newHeight;
    columns = newColumns;
    rows = newRows;
    texture = loadTexture(path, GL_RGBA, "Erreur dans le chargement de l'image de la boule");
}

void Ball::loadSound(const std::string& path) {
    hitSound = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0, 0);
    if (hitSound == nullptr)
        fail("Erreur dans le chargement du son de la boule", ExitSoundFailed, aboutFile(path));
}

// Constant horizontal speed; the height follows |sin| of the distance travelled, so the
// ball hops along arcs that touch the floor line.
void Ball::advance() {
    const double v = static_cast<double>(speed) + bonus;
    phase = static_cast<float>(phase + v / StepDivisor);
    x = static_cast<float>(x + v * direction / StepDivisor);
    const float a = static_cast<float>(static_cast<double>(phase) * frequency);
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    y = static_cast<float>(FloorY - amplitude * std::fabs(static_cast<double>(s)));
}

// The spin advances once per painted frame, by twice the signed step, in degrees.
void Ball::draw() {
    angle = static_cast<float>(angle +
                               (static_cast<double>(speed) + bonus) * 2 * direction / StepDivisor);

    const float pivotX = static_cast<float>(x + width / 2);
    const float pivotY = static_cast<float>(y + height / 2);
    glPushMatrix();
    glTranslatef(pivotX, pivotY, 0);
    glRotatef(angle, 0, 0, 1);
    glTranslatef(-pivotX, -pivotY, 0);

    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + height);
    glTexCoord2f(1, 1);
    glVertex2f(x + width, y + height);
    glTexCoord2f(1, 0);
    glVertex2f(x + width, y);
    glEnd();
    glDisable(GL_ALPHA_TEST);
    glPopMatrix();
}

void Ball::rebound() {
    FSOUND_PlaySound(FSOUND_FREE, hitSound);
    direction = direction == -1 ? 1 : -1;
}
