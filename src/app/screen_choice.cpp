/*
 * Turns the window choice into settings text and back, and applies the command line to it. Both
 * the arguments and the settings text pass their scale through the same range check. Arguments
 * that make no sense are skipped, while a single bad line makes the whole settings text fail.
 */
#include "app/screen_choice.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

const char ScreenKey[] = "screen";
const char ScaleKey[] = "scale";
const char FullScreenValue[] = "fullscreen";
const char WindowValue[] = "window";

// A whole number from 1 to MaxScale, and nothing else.
bool readScale(const std::string& text, int& scale) {
    // At most two digits reach atoi, so it cannot overflow; "07" reads as 7, while "007", "+7" and
    // "" are refused. scale is written only on success.
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::atoi(text.c_str());
    if (value < 1 || value > MaxScale)
        return false;
    scale = value;
    return true;
}

} // namespace

bool operator==(const ScreenChoice& a, const ScreenChoice& b) {
    return a.fullScreen == b.fullScreen && a.scale == b.scale;
}

ScreenChoice applyScreenArguments(ScreenChoice choice, int argc, const char* const* argv) {
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--fullscreen") == 0) {
            choice.fullScreen = true;
        } else if (std::strcmp(word, "--window") == 0) {
            choice.fullScreen = false;
        } else if (std::strcmp(word, "--scale") == 0 && i + 1 < argc) {
            // The word after --scale is consumed even when it is refused: "--scale 99" changes
            // neither the scale nor the full screen flag. A --scale that ends the line has no word
            // to read and is ignored.
            if (readScale(argv[++i], choice.scale))
                choice.fullScreen = false;
        }
    }
    return choice;
}

std::string formatScreenSettings(const ScreenChoice& choice) {
    std::ostringstream text;
    text << "# The window as it was last chosen in the game.\n"
         << ScreenKey << '=' << (choice.fullScreen ? FullScreenValue : WindowValue) << '\n'
         << ScaleKey << '=' << choice.scale << '\n';
    return text.str();
}

// Both keys once, each with a value the game writes; comments and empty lines aside,
// nothing else.
bool parseScreenSettings(const std::string& text, ScreenChoice& choice) {
    // Filled in place of choice, which is assigned only once the whole text has passed.
    ScreenChoice read;
    bool screenSeen = false;
    bool scaleSeen = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The file is read in binary mode, so a line ending in CR LF still carries its CR here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // A key seen before fails its test and falls to the last branch, so a second "scale=2"
        // refuses the text just as an unknown key does.
        if (key == ScreenKey && !screenSeen && (value == FullScreenValue || value == WindowValue)) {
            read.fullScreen = value == FullScreenValue;
            screenSeen = true;
        } else if (key == ScaleKey && !scaleSeen && readScale(value, read.scale)) {
            scaleSeen = true;
        } else {
            return false;
        }
    }
    if (!screenSeen || !scaleSeen)
        return false;
    choice = read;
    return true;
}
