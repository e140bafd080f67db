/*
 * Feeds libmpg123 from a stdio stream through three callbacks, which have to be installed before
 * the stream is opened on the decoder.
 */
#include "sound/sound_file.h"

#include "platform/regular_file.h"

#include <cstdio>
#include <sys/types.h>

namespace {

mpg123_ssize_t readFile(void* handle, void* buffer, size_t bytes) {
    std::FILE* file = static_cast<std::FILE*>(handle);
    const size_t got = std::fread(buffer, 1, bytes, file);
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    if (got == 0 && std::ferror(file))
        return -1;
    return static_cast<mpg123_ssize_t>(got);
}

off_t seekFile(void* handle, off_t offset, int whence) {
    std::FILE* file = static_cast<std::FILE*>(handle);
    if (fseeko(file, offset, whence) != 0)
        return -1;
    // fseeko returns just 0, but libmpg123 expects the new offset, as from lseek.
    return ftello(file);
}

void closeBuffered(void* handle) {
    std::fclose(static_cast<std::FILE*>(handle));
}

} // namespace

bool openDecoderOn(mpg123_handle* decoder, int file) {
    // Once this succeeds the stream owns the descriptor: fclose alone closes both.
    std::FILE* buffered = fdopen(file, "rb");
    if (buffered == nullptr) {
        closeFile(file);
        return false;
    }
    if (mpg123_replace_reader_handle(decoder, readFile, seekFile, closeBuffered) != MPG123_OK) {
        std::fclose(buffered);
        return false;
    }
    // Past this call the decoder has the file: closing the decoder closes it.
    if (mpg123_open_handle(decoder, buffered) != MPG123_OK) {
        mpg123_close(decoder);
        return false;
    }
    return true;
}
