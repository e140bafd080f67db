// Where the game finds the Medias folder it reads its pictures and sounds from.
#pragma once
#include <string>

// The game opens "Medias/..." relative to its working folder. When that folder holds no
// Medias (the game started by its full path from a prompt, a file manager, a shortcut
// without a working folder), it moves to the folder that holds them beside its program:
// the program's own folder (the Windows zip and install, a build tree, where the build
// links Medias beside the binary), else, on Linux, the data folder of the install layout
// (lib/games/zorvan to share/games/zorvan). Left where it was when neither holds them: the
// first picture then fails as it always did.
void enterDataFolder();

#if defined(_WIN32)
// The folder that holds zorvan.exe, in full (any characters), without a final backslash;
// empty when Windows does not say.
std::wstring programFolder();
#endif
