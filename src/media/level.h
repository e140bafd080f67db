#pragma once
#include "sound/fsound.h"
#include <GL/gl.h>
#include <string>

// The playfield: its background picture and the level music.
class Level {
  public:
    GLuint texture;
    FSOUND_STREAM* music;
    bool loaded;

    ~Level();
    void loadImage(const std::string& path); // once per run
    void draw();                             // the background over the whole window
    void loadMusic(const std::string& path, bool loop);
};

extern Level level;
