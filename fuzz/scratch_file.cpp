#include "scratch_file.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> madeFiles;

std::string scratchFolder() {
    struct stat info;
    if (stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr ? tmp : "/tmp";
}

void removeMadeFiles() {
    for (const std::string& path : madeFiles)
        std::remove(path.c_str());
}

} // namespace

ScratchFile makeScratchFile(const char* prefix) {
    std::string path = scratchFolder() + "/" + prefix + "-XXXXXX";
    const int fd = mkstemp(&path[0]);
    if (fd < 0)
        std::abort();
    close(fd);
    if (madeFiles.empty())
        std::atexit(removeMadeFiles);
    madeFiles.push_back(path);
    return ScratchFile{path};
}

bool writeScratch(const ScratchFile& file, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(file.path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}
