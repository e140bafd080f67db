// A user's own files: the folder of the game's settings, and files written whole.
#pragma once
#include <string>

// The folder of the game's settings: $XDG_CONFIG_HOME/zorvan (~/.config/zorvan), or
// %APPDATA%\Zorvan on Windows; empty when there is none (no home).
std::string settingsFolder();

// Writes text to folder/name whole or not at all: into a file beside it, flushed to the
// disk, then put in its place; folder is made if missing. False when any step failed,
// which leaves the old file as it was.
bool writeWholeFile(const std::string& folder, const std::string& name, const std::string& text);
