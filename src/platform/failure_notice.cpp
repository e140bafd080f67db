/*
 * Shows a failure text in a message box on Windows, and makes paths full there. Nothing appears
 * until enableFailureNotices sets the flag that showFailureNotice tests first. Strings are UTF-8
 * for the callers and UTF-16 for the Windows calls, with wide and utf8 converting between them.
 * Elsewhere the text is dropped and a path comes back as given.
 */
#include "platform/failure_notice.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

bool noticesEnabled = false;

#if defined(_WIN32)
std::wstring wide(const std::string& utf8) {
    // This first call has no buffer and only measures; the second fills the string. Empty input
    // measures 0 and gives an empty string.
    int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text[0],
                            length);
    return text;
}

std::string utf8(const std::wstring& text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0],
                            length, nullptr, nullptr);
    return bytes;
}

// The game's window, made by this thread: the box belongs to it, so that it shows over
// the window and keeps the game's keys while it is open.
BOOL CALLBACK keepFirstVisible(HWND window, LPARAM found) {
    if (!IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND gameWindow() {
    // Stays NULL when the thread has no visible window, and the box then opens without an owner.
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), keepFirstVisible, reinterpret_cast<LPARAM>(&found));
    return found;
}
#endif

} // namespace

void enableFailureNotices() {
    noticesEnabled = true;
}

void showFailureNotice(const std::string& text) {
    if (!noticesEnabled)
        return;
#if defined(_WIN32)
    MessageBoxW(gameWindow(), wide(text).c_str(), L"Zorvan",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
#else
    (void)text;
#endif
}

std::string fullPath(const std::string& path) {
#if defined(_WIN32)
    std::wstring relative = wide(path);
    DWORD length = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(relative.c_str(), length, &full[0], nullptr);
    // The measuring call counts the final null and the filling call does not: for C:\a they give
    // 5, then 4.
    full.resize(length);
    return utf8(full);
#else
    return path;
#endif
}
