// How each SDL runtime shows that the audio device it opened has gone away (the sound
// server stopped, the output unplugged), for the sound layer that closes such a device
// and opens it again once it can.
#pragma once

// Whether the sound layer watches the device from a thread of its own. A browser has one
// thread: there the layer watches from the game's calls.
#if defined(__EMSCRIPTEN__)
const bool AudioWatchThread = false;
#else
const bool AudioWatchThread = true;
#endif

// Starts the watching thread, which calls pass every period milliseconds until it is
// stopped; false where there are no threads.
bool startAudioWatchThread(void (*pass)(), unsigned periodMs);
// Stops the thread and waits for its pass in progress to end.
void stopAudioWatchThread();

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
