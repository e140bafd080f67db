// zorvan.exe's entry, in place of SDL 1.2's start-up wrapper (SDLmain), which spells the
// paths of stdout.txt and stderr.txt in the ANSI code page and so writes neither in a
// folder whose name that code page cannot hold. Like SDLmain, it loads DirectDraw once
// first, sends standard output and error to those files beside the program (unless
// SDL_STDIO_REDIRECT is 0), standard error unbuffered, deletes each that stayed empty at
// exit, runs SDL_Quit at every exit, and gives SDL the program's module (whose icon the
// window shows); then the game's main runs.
// Besides, while the game runs it holds a named mutex, by which the installer and the
// uninstaller know it runs, and a failure shows its line in a message box.
#include "platform/data_folder.h"
#include "platform/failure_notice.h"

#include <SDL.h>
#undef main // SDL.h renames the game's main to SDL_main: this is the real one
#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

std::wstring outputPath;
std::wstring errorPath;

// Opened by the installer's and uninstaller's check (packaging/windows/installer.nsi); the
// handle is never closed, so that Windows lets go of the mutex only when the process ends.
void holdRunningMutex() {
    CreateMutexW(NULL, FALSE, L"" ZORVAN_RUNNING_MUTEX);
}

bool redirectionWanted() {
    const char* setting = std::getenv("SDL_STDIO_REDIRECT");
    return setting == nullptr || std::atoi(setting) != 0;
}

// SDLmain's order: DirectDraw loaded and let go before any file is opened, so that what it
// starts keeps none of them open. Without it, stderr.txt stayed open past the exit of a game
// whose sound went through DirectSound (under Wine), and could not be deleted.
void loadDirectDrawFirst() {
    HMODULE directDraw = LoadLibraryW(L"DDRAW.DLL");
    if (directDraw != NULL)
        FreeLibrary(directDraw);
}

// A program started without standard streams (from Explorer, a shortcut) has none that
// could be reopened: a stream of the file then takes the place of the standard one, as in
// SDLmain (the C runtime's FILE is a plain structure).
void sendToFile(FILE* stream, const std::wstring& path) {
    if (_wfreopen(path.c_str(), L"w", stream) != NULL)
        return;
    FILE* file = _wfopen(path.c_str(), L"w");
    if (file != NULL)
        *stream = *file;
}

void redirectStandardStreams() {
    std::wstring folder = programFolder();
    if (folder.empty())
        return;
    outputPath = folder + L"\\stdout.txt";
    errorPath = folder + L"\\stderr.txt";
    sendToFile(stdout, outputPath);
    sendToFile(stderr, errorPath);
    std::setvbuf(stdout, NULL, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, NULL, _IONBF, 0);
}

void removeIfEmpty(const std::wstring& path) {
    if (path.empty())
        return;
    WIN32_FILE_ATTRIBUTE_DATA file;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file) &&
        file.nFileSizeHigh == 0 && file.nFileSizeLow == 0)
        DeleteFileW(path.c_str());
}

void removeEmptyOutputs() {
    std::fclose(stdout);
    std::fclose(stderr);
    removeIfEmpty(outputPath);
    removeIfEmpty(errorPath);
}

void quitSdl() {
    SDL_Quit();
}

} // namespace

int main(int argc, char** argv) {
    holdRunningMutex();
    loadDirectDrawFirst();
    if (redirectionWanted())
        redirectStandardStreams();
    std::atexit(removeEmptyOutputs);
    std::atexit(quitSdl); // registered last, so run first: the window closes before the files
    SDL_SetModuleHandle(GetModuleHandle(NULL));
    enableFailureNotices();
    std::exit(SDL_main(argc, argv));
}
