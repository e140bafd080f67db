#pragma once
#include <cctype>
#include <string>

// A file of the committed media folder, by its name inside it ("Sprites/Die.png").
inline std::string mediaPath(const std::string& name) {
    return std::string(ZORVAN_MEDIA_DIR) + "/" + name;
}

// "Sprites/Die.png" -> "Sprites_Die_png", for test names.
inline std::string testName(const std::string& name) {
    std::string out;
    for (char ch : name)
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}
