#include "platform/data_folder.h"

#if defined(_WIN32)
#include <windows.h>
#elif !defined(__EMSCRIPTEN__)
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

#if !defined(__EMSCRIPTEN__)
namespace {

#if defined(_WIN32)
bool holdsMedias(const std::wstring& folder) {
    DWORD attributes = GetFileAttributesW((folder + L"\\Medias").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool workingFolderHoldsMedias() {
    return holdsMedias(L".");
}

// Windows installs and the zip keep Medias beside zorvan.exe, and nowhere else.
bool enterFolderBesideProgram() {
    std::wstring folder = programFolder();
    // With its backslash, "C:" is the drive's root rather than its current folder.
    return !folder.empty() && holdsMedias(folder) &&
           SetCurrentDirectoryW((folder + L"\\").c_str()) != 0;
}
#else
bool holdsMedias(const std::string& folder) {
    struct stat status;
    return stat((folder + "/Medias").c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool workingFolderHoldsMedias() {
    return holdsMedias(".");
}

std::string linuxProgramFolder() {
    std::vector<char> path(PATH_MAX);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return std::string();
        if (static_cast<size_t>(length) < path.size()) {
            std::string program(path.data(), static_cast<size_t>(length));
            return program.substr(0, program.rfind('/'));
        }
        path.resize(path.size() * 2);
    }
}

// The program's folder, then the install layout's data folder relative to it
// (ZORVAN_PROGRAM_TO_DATA, from the build's install options).
bool enterFolderBesideProgram() {
    std::string folder = linuxProgramFolder();
    if (folder.empty())
        return false;
    const std::string candidates[] = {
        folder,
#if defined(ZORVAN_PROGRAM_TO_DATA)
        folder + "/" + ZORVAN_PROGRAM_TO_DATA,
#endif
    };
    for (const std::string& candidate : candidates)
        if (holdsMedias(candidate))
            return chdir(candidate.c_str()) == 0;
    return false;
}
#endif

} // namespace
#endif

void enterDataFolder() {
#if !defined(__EMSCRIPTEN__) // the page's files are where the game starts, always
    if (!workingFolderHoldsMedias())
        enterFolderBesideProgram();
#endif
}

#if defined(_WIN32)
std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(NULL, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            std::wstring::size_type slash = path.rfind(L'\\');
            return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
        }
        path.resize(path.size() * 2); // a long path (\\?\...) cut to the buffer
    }
}
#endif
