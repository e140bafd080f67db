#pragma once
#include <string>

// Exit statuses of the game.
enum ExitStatus {
    ExitNormal = 0,
    // 1 is the launcher's (packaging/zorvan.sh.in): no data folder.
    ExitLibraryFailed = 2,
    ExitPictureFailed = 3,
    ExitSoundFailed = 4,
    ExitDisplayLost = 5,
};

// Writes message as one line on the standard error stream and ends the process.
[[noreturn]] void fail(const std::string& message, int status);
// The same for a fault after which the exit's clean-up cannot run (the display is gone,
// and closing the window would wait for it): the process ends at once.
[[noreturn]] void failAtOnce(const std::string& message, int status);
