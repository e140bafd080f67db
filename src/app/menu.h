#pragma once
#include "sound/fsound.h"

#include <GL/gl.h>
#include <string>

// The title screen's picture and jingle.
class Menu {
  public:
    GLuint texture;
    FSOUND_SAMPLE* titleSound;
    bool loaded;

    ~Menu();
    void loadImage(const std::string& path); // once per run
    void loadSound(const std::string& path); // at every entry of the title screen
    void draw(int width);                    // the whole picture squeezed into 0..width
};

extern Menu menu;
