#include "platform/keyboard.h"

#if defined(_WIN32)
#include <windows.h>
#endif

bool altKeyDown() {
#if defined(_WIN32)
    // As the messages SDL is taking in left it, or as the keys are this very moment: a
    // new window's messages may not have caught up with an Alt held all along.
    const SHORT down = static_cast<SHORT>(0x8000);
    return (GetKeyState(VK_MENU) & down) != 0 || (GetAsyncKeyState(VK_MENU) & down) != 0;
#else
    return false;
#endif
}
