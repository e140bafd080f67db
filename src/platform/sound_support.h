// How each SDL runtime shows that the audio device it opened has gone away (the sound
// server stopped, the output unplugged), for the sound layer that closes such a device
// and opens it again once it can.
#pragma once

// Starts the watch, which calls pass every period milliseconds until it is stopped: a
// thread of its own on desktops; in a browser, which has one thread, a timer of the page
// that runs between two of the game's frames (src/platform/web/audio_context.js), and
// also as soon as the page's audio context may have come back. False when it could not
// start.
bool startAudioWatchThread(void (*pass)(), unsigned periodMs);
// Stops the watch: no pass starts once the one in progress, if any, has ended. wait: waits
// for that; else the thread is left to end by itself (its pass may wait for a sound
// server that never answers), with the process at the latest, unless a stop that waits
// follows.
void stopAudioWatchThread(bool wait);

// Runs call on a thread of its own and waits for it at most waitMs: true once it has
// returned; false when it still runs (it waits for a frozen sound server, say), left to
// end by itself, with the process at the latest, or when no thread could start for it
// (it is then not called).
bool callWithin(void (*call)(), unsigned waitMs);

// Called right after the device opened (Mix_OpenAudio succeeded), on the thread that
// opened it: remembers what to watch.
void noteAudioDeviceOpened();

// True once the device opened last can no longer play. Cheap; called while it is open.
bool audioDeviceLost();

// Whether opening the device again may be tried now.
bool audioDeviceMayReopen();

// Whether a lost device is reopened through a restart of SDL's audio subsystem, which
// picks the best driver afresh; else only the device is closed and opened again.
bool reopenRestartsAudioSubsystem();

// Whether the file at path is a sound the browser's page is still fetching while the game
// runs (the music, which follows the rest of the game's media): only its first bytes are
// there, enough to tell whether it is a sound, and the whole comes later. Never on desktops,
// where every file is whole or missing from the start.
bool soundFileStillComing(const char* path);
// handler is called, on the game's thread between two frames, whenever a file that was
// still coming is whole.
void whenSoundFileArrives(void (*handler)());
