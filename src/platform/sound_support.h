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
// Stops the watch and waits for its pass in progress to end.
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
