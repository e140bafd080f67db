#pragma once
#include <SDL.h>
#include <string>

// Decodes the PNG file at path with SDL_image, or returns null when it is missing, not a
// PNG, damaged in a way the decoder would not survive, unreadable, or no regular file.
SDL_Surface* decodePicture(const std::string& path);
