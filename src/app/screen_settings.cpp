/*
 * Loads and saves the window choice in a small file in the user's settings folder. Loading falls
 * back to the default choice when the folder, the file or its text is unusable, and saving does
 * nothing without a folder.
 */
#include "app/screen_settings.h"

#include "platform/user_files.h"

#include <cstdio>

namespace {

const char SettingsFile[] = "settings.ini";
// Far more than the game writes: anything longer is not its file.
const std::size_t MaxSettingsBytes = 4096;

std::string settingsPath() {
    const std::string folder = settingsFolder();
    // An empty path tells the caller there is no folder; joining would give a path at the root
    // instead.
    if (folder.empty())
        return folder;
#if defined(_WIN32)
    return folder + "\\" + SettingsFile;
#else
    return folder + "/" + SettingsFile;
#endif
}

bool readSmallFile(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // The extra byte reveals a file over the limit: 4097 bytes read means too long, 4096 is still
    // accepted.
    char buffer[MaxSettingsBytes + 1];
    const std::size_t read = std::fread(buffer, 1, sizeof buffer, file);
    const bool whole = !std::ferror(file) && read <= MaxSettingsBytes;
    std::fclose(file);
    text.assign(buffer, read);
    return whole;
}

} // namespace

ScreenChoice loadScreenChoice() {
    ScreenChoice choice;
    std::string text;
    const std::string path = settingsPath();
    // A refused text leaves choice at its defaults, a window of scale 1.
    if (!path.empty() && readSmallFile(path, text))
        parseScreenSettings(text, choice);
    return choice;
}

void saveScreenChoice(const ScreenChoice& choice) {
    const std::string folder = settingsFolder();
    if (!folder.empty())
        writeWholeFile(folder, SettingsFile, formatScreenSettings(choice));
}
