/*
 * Reads a whole picture into memory and hands it to SDL_image only once three checks of its bytes
 * have passed.
 */
#include "media/picture_file.h"

#include "media/picture_formats.h"
#include "media/png_chunks.h"
#include "media/png_size.h"
#include "platform/regular_file.h"

#include <SDL_image.h>
#include <vector>

namespace {

// The whole file, or nothing when it cannot be read or is no regular file.
std::vector<unsigned char> readFile(const std::string& path) {
    const int file = openRegularFile(path.c_str());
    if (file < 0)
        return {};
    std::vector<unsigned char> bytes(regularFileSize(file));
    // Cut to what was read, so that zero filler after a short read is not checked as data.
    bytes.resize(readFileAt(file, 0, bytes.data(), bytes.size()));
    closeFile(file);
    return bytes;
}

} // namespace

SDL_Surface* decodePicture(const std::string& path) {
    const std::vector<unsigned char> file = readFile(path);
    // The signature comes first, as the later checks let through data that is not a PNG; an empty
    // read fails here.
    if (!pictureFormatAccepted(file.data(), file.size()) ||
        !pngChunksComplete(file.data(), file.size()) || !pngFitsSurface(file.data(), file.size()))
        return nullptr;
    return IMG_Load_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
}
