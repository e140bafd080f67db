/*
 * Works out where a user's settings live and replaces a file there in one move. settingsFolder
 * only builds a path and makes nothing on disk. writeWholeFile makes the folders, fills a
 * neighbouring file, flushes it, then renames it over the target; the rename must come last, since
 * it exposes the new text.
 */
#include "platform/user_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool makeFolder(const std::string& path) {
#if defined(_WIN32)
    return _mkdir(path.c_str()) == 0 || errno == EEXIST;
#else
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
#endif
}

// Makes path and the folders above it that are missing.
bool makeFolders(const std::string& path) {
    // For /home/a/b this makes /home, /home/a, then the whole path below. Starting at 1 skips the
    // root, and the colon test skips the drive in C:\a.
    for (std::size_t at = 1; at < path.size(); ++at) {
        if ((path[at] == '/' || path[at] == '\\') && path[at - 1] != ':' &&
            !makeFolder(path.substr(0, at)))
            return false;
    }
    return makeFolder(path);
}

bool flushToDisk(std::FILE* file) {
    // Empties the C library's buffer first, as the system call below sees only what has left it.
    if (std::fflush(file) != 0)
        return false;
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool replaceFile(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

} // namespace

std::string settingsFolder() {
#if defined(_WIN32)
    const char* appData = std::getenv("APPDATA");
    if (appData == nullptr || appData[0] == '\0')
        return std::string();
    return std::string(appData) + "\\Zorvan";
#else
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base directories say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/zorvan";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return std::string();
    return std::string(home) + "/.config/zorvan";
#endif
}

bool writeWholeFile(const std::string& folder, const std::string& name, const std::string& text) {
#if defined(_WIN32)
    const std::string path = folder + "\\" + name;
#else
    const std::string path = folder + "/" + name;
#endif
    // Kept in the target's own folder, since a rename cannot cross file systems.
    const std::string partial = path + ".new";
    if (!makeFolders(folder))
        return false;
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The call stands left of && so that flush and close run even after a short write.
    written = flushToDisk(file) && written;
    written = std::fclose(file) == 0 && written;
    if (!written || !replaceFile(partial, path)) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
