#include "media/picture_file.h"

#include "media/picture_formats.h"
#include "media/png_chunks.h"
#include "media/png_size.h"

#include <SDL_image.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The whole file, or nothing when it cannot be read.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

} // namespace

SDL_Surface* decodePicture(const std::string& path) {
    const std::vector<unsigned char> file = readFile(path);
    if (!pictureFormatAccepted(file.data(), file.size()) ||
        !pngChunksComplete(file.data(), file.size()) || !pngFitsSurface(file.data(), file.size()))
        return nullptr;
    return IMG_Load_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
}
