// What the player is shown when the game stops on a failure, besides its error line.
#pragma once
#include <string>

// Where the error line goes to a file that nobody reads (Windows' stderr.txt), a message
// box shows text until the player closes it. Nothing elsewhere, and nothing in a program
// that has not turned notices on: the game's own entry does, the tests' programs do not.
void showFailureNotice(const std::string& text);
void enableFailureNotices();

// A file's path as the player finds it: in full, with Windows' separators there.
std::string fullPath(const std::string& path);
