/*
 * Keeps one nameless file open and refills it for each input; the descriptor must stay open, as
 * the /proc/self/fd path reaches the file only through it.
 */
#include "scratch_file.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string scratchFolder() {
    struct stat info;
    if (stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr ? tmp : "/tmp";
}

} // namespace

ScratchFile makeScratchFile(const char* prefix) {
    std::string name = scratchFolder() + "/" + prefix + "-XXXXXX";
    ScratchFile file;
    file.fd = mkstemp(&name[0]);
    if (file.fd < 0 || unlink(name.c_str()) != 0)
        std::abort();
    file.path = "/proc/self/fd/" + std::to_string(file.fd);
    return file;
}

bool writeScratch(const ScratchFile& file, const uint8_t* data, size_t size) {
    // Emptied first, or a 4-byte input after a 10-byte one would keep 6 old bytes at its end.
    if (ftruncate(file.fd, 0) != 0)
        return false;
    size_t written = 0;
    while (written < size) {
        // A short write resumes at the offset reached so far.
        const ssize_t n = pwrite(file.fd, data + written, size - written, off_t(written));
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}
