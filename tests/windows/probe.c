/* What the Windows tests ask of the Wine desktop, from inside it:
 *   probe.exe windows      one line per visible top-level window,
 *                          "window CLASS|TITLE|HANDLE" (a new window has a new handle),
 *                          then one per control in it, "  CLASS|TEXT|STATE" (STATE:
 *                          "checked" for a ticked box, "disabled" or empty), in UTF-8,
 *                          line ends in texts written as \n. Texts are asked with
 *                          WM_GETTEXT, which Windows answers across processes for its
 *                          standard controls.
 *   probe.exe close CLASS  closes every visible top-level window of that class, as its close
 *                          button does (WM_CLOSE); prints how many.
 *   probe.exe held NAME    whether a program holds the mutex NAME: prints 1 or 0.
 *   probe.exe hold FILE    keeps FILE open, sharing it for reading only, as a running program
 *                          holds its own files, until it is killed; prints "holding" once
 *                          the file is open. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

static void put_utf8(const wchar_t* text) {
    char bytes[8192];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    for (int i = 0; i + 1 < length; i++) {
        if (bytes[i] == '\r')
            continue;
        if (bytes[i] == '\n')
            fputs("\\n", stdout);
        else
            putchar(bytes[i]);
    }
}

static void window_text(HWND window, wchar_t* text, int size) {
    DWORD_PTR copied = 0;
    text[0] = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_ABORTIFHUNG, 2000,
                             &copied))
        GetWindowTextW(window, text, size);
    text[size - 1] = 0;
}

static void put_window(HWND window, const char* indent) {
    wchar_t name[256], text[4096];
    GetClassNameW(window, name, 256);
    window_text(window, text, 4096);
    fputs(indent, stdout);
    put_utf8(name);
    putchar('|');
    put_utf8(text);
}

static BOOL CALLBACK put_control(HWND control, LPARAM top) {
    if (!IsWindowVisible(control) || GetAncestor(control, GA_ROOT) != (HWND)top)
        return TRUE;
    put_window(control, "  ");
    putchar('|');
    DWORD_PTR checked = 0;
    wchar_t name[64];
    GetClassNameW(control, name, 64);
    if (_wcsicmp(name, L"Button") == 0 &&
        SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &checked) &&
        checked == BST_CHECKED)
        fputs("checked", stdout);
    else if (!IsWindowEnabled(control))
        fputs("disabled", stdout);
    putchar('\n');
    return TRUE;
}

static BOOL CALLBACK put_top(HWND window, LPARAM unused) {
    (void)unused;
    if (!IsWindowVisible(window))
        return TRUE;
    put_window(window, "window ");
    printf("|%p\n", (void*)window);
    EnumChildWindows(window, put_control, (LPARAM)window);
    return TRUE;
}

static BOOL CALLBACK close_window(HWND window, LPARAM class_and_count) {
    wchar_t name[256];
    void** args = (void**)class_and_count;
    GetClassNameW(window, name, 256);
    if (IsWindowVisible(window) && wcscmp(name, (const wchar_t*)args[0]) == 0) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        ++*(int*)args[1];
    }
    return TRUE;
}

static int hold(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
        return 1;
    }
    puts("holding");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY); /* lines end with \n alone */
    if (argc == 2 && wcscmp(argv[1], L"windows") == 0) {
        EnumWindows(put_top, 0);
    } else if (argc == 3 && wcscmp(argv[1], L"close") == 0) {
        int closed = 0;
        void* args[] = {argv[2], &closed};
        EnumWindows(close_window, (LPARAM)args);
        printf("%d\n", closed);
    } else if (argc == 3 && wcscmp(argv[1], L"held") == 0) {
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, argv[2]);
        printf("%d\n", mutex != NULL);
        if (mutex != NULL)
            CloseHandle(mutex);
    } else if (argc == 3 && wcscmp(argv[1], L"hold") == 0) {
        return hold(argv[2]);
    } else {
        fputs("usage: probe.exe windows | close CLASS | held NAME | hold FILE\n", stderr);
        return 2;
    }
    fflush(stdout);
    return 0;
}
