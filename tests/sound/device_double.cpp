/*
 * Answers the sound layer's platform calls from one global, deviceDouble, which the tests set and
 * read. No thread is started here, and callWithin runs its call directly on the caller's thread.
 */
#include "device_double.h"

#include "platform/sound_support.h"

DeviceDouble deviceDouble;

bool startAudioWatchThread(void (*)(), unsigned) {
    return false;
}

void stopAudioWatchThread(bool) {}

bool callWithin(void (*call)(), unsigned) {
    call();
    return true;
}

void noteAudioDeviceOpened() {
    ++deviceDouble.opened;
    deviceDouble.lost = false;
}

// The hook runs before lost is read, so a change it makes to lost counts in this answer.
bool audioDeviceLost() {
    if (deviceDouble.duringWatch)
        deviceDouble.duringWatch();
    return deviceDouble.lost;
}

bool audioDeviceMayReopen() {
    return deviceDouble.mayReopen;
}

bool reopenRestartsAudioSubsystem() {
    return true;
}

bool soundFileStillComing(const char* path) {
    return deviceDouble.comingFiles.count(path) != 0;
}

void whenSoundFileArrives(void (*handler)()) {
    deviceDouble.fileArrived = handler;
}
