#include "platform/regular_file.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
// Windows has no pipes nor devices under file names, and reads text files in text mode.
const int OpenFlags = O_RDONLY | O_BINARY;
#else
// O_NONBLOCK: a pipe opens at once, with no writer; it is refused just after.
const int OpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#endif

bool isRegular(int file) {
    struct stat info;
    return fstat(file, &info) == 0 && S_ISREG(info.st_mode);
}

// A regular file is then read as any other: waiting for its bytes, never refused.
void readWaiting(int file) {
#if !defined(_WIN32)
    fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
#else
    (void)file;
#endif
}

long readOnce(int file, std::size_t offset, unsigned char* out, std::size_t size) {
#if defined(_WIN32)
    const long at = _lseek(file, 0, SEEK_CUR);
    if (_lseek(file, static_cast<long>(offset), SEEK_SET) < 0)
        return -1;
    const int done = _read(file, out, static_cast<unsigned>(size));
    _lseek(file, at, SEEK_SET);
    return done;
#else
    return static_cast<long>(pread(file, out, size, static_cast<off_t>(offset)));
#endif
}

} // namespace

int openRegularFile(const char* path) {
    const int file = open(path, OpenFlags);
    if (file < 0)
        return -1;
    if (!isRegular(file)) {
        close(file);
        return -1;
    }
    readWaiting(file);
    return file;
}

std::size_t regularFileSize(int file) {
    struct stat info;
    return fstat(file, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

std::size_t readFileAt(int file, std::size_t offset, unsigned char* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const long done = readOnce(file, offset + filled, out + filled, size - filled);
        if (done <= 0)
            break;
        filled += static_cast<std::size_t>(done);
    }
    return filled;
}

void closeFile(int file) {
    if (file >= 0)
        close(file);
}
