#pragma once
#include <string>

// Exit statuses of the game.
enum ExitStatus {
    ExitNormal = 0,
    ExitLibraryFailed = 2,
    ExitPictureFailed = 3,
    ExitSoundFailed = 4,
};

// Writes message as one line on the standard error stream and ends the process.
[[noreturn]] void fail(const std::string& message, int status);
