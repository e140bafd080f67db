/*
 * Pairs the texture's row 0 with y = 0, which is upright because the projection's y runs
 * downwards.
 */
#include "media/picture_quad.h"

void drawPictureQuad(GLuint texture, int right, int bottom) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(0, 1);
    glVertex2i(0, bottom);
    glTexCoord2f(1, 1);
    glVertex2i(right, bottom);
    glTexCoord2f(1, 0);
    glVertex2i(right, 0);
    glEnd();
}
