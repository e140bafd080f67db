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

// Writes message as one line on the standard error stream and ends the process. Where the
// player never sees that stream (Windows), a message box shows the line too, with `about`
// below it: what could not be loaded or started (aboutFile, aboutLibrary).
[[noreturn]] void fail(const std::string& message, int status,
                       const std::string& about = std::string());
// The same for a fault after which the exit's clean-up cannot run (the display is gone,
// and closing the window would wait for it): the process ends at once, with no notice.
[[noreturn]] void failAtOnce(const std::string& message, int status);

// "Fichier : " and the file's full path.
std::string aboutFile(const std::string& path);
// "Bibliotheque : " and the library, with its own reason when it gives one.
std::string aboutLibrary(const std::string& library, const std::string& reason);
