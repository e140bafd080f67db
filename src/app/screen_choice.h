#pragma once
#include <string>

// How the game is shown: full screen, or a window of scale times 640 by 480 in the
// desktop's own units (on a display scaled to 200 %, a window of scale 1 is 1280 by 960
// pixels). A player's last choice is kept in a settings file for the next start.
struct ScreenChoice {
    bool fullScreen = false;
    int scale = 1;
};

bool operator==(const ScreenChoice& a, const ScreenChoice& b);

// The largest scale a command line or a settings file may ask for; the window is made no
// larger than the desktop allows.
const int MaxScale = 16;

// choice after the command line: --fullscreen, --window, and --scale N (a window of that
// scale); a later one wins over an earlier one. Anything else is ignored, as is a scale
// that is not a whole number from 1 to MaxScale.
ScreenChoice applyScreenArguments(ScreenChoice choice, int argc, const char* const* argv);

// The settings file's text for choice, and back: false for a text that is not one the
// game wrote (anything damaged), which leaves choice alone.
std::string formatScreenSettings(const ScreenChoice& choice);
bool parseScreenSettings(const std::string& text, ScreenChoice& choice);
