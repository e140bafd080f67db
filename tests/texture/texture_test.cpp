// Pictures of every layout SDL_image hands back end up as exactly the bytes OpenGL was
// told to expect. The fixtures are 3x2 pictures of the same colours (fixtures/make_fixtures.py).
#include "media/texture.h"

#include "media/png_size.h"
#include "media/texture_keeper.h"

#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Texel {
    int r, g, b, a;
};
bool operator==(const Texel& l, const Texel& r) {
    return l.r == r.r && l.g == r.g && l.b == r.b && l.a == r.a;
}
std::ostream& operator<<(std::ostream& os, const Texel& t) {
    return os << "(" << t.r << "," << t.g << "," << t.b << "," << t.a << ")";
}

const std::vector<Texel> Colours = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                    {255, 255, 0, 255}, {0, 255, 255, 255}, {40, 80, 120, 255}};
const int Alphas[] = {255, 0, 128, 255, 10, 200};
const int Greys[] = {0, 60, 120, 180, 240, 255};

std::string fixture(const char* name) {
    return std::string(FIXTURES) + "/" + name;
}

class TextureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        ASSERT_NE(SDL_SetVideoMode(64, 64, 0, SDL_OPENGL), nullptr) << SDL_GetError();
        glEnable(GL_TEXTURE_2D);
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // Reads the bound texture back as RGBA, whatever its internal format.
    static std::vector<Texel> readBack(GLuint name, int* width, int* height) {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<unsigned char> bytes(size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Texel> texels;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            texels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        *width = w;
        *height = h;
        return texels;
    }
};

struct Case {
    const char* file;
    GLenum format;
    std::vector<Texel> expected;
};

std::vector<Texel> withAlphas(std::vector<Texel> texels) {
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i].a = Alphas[i];
    return texels;
}

std::vector<Texel> greys(bool alpha) {
    std::vector<Texel> texels;
    for (int i = 0; i < 6; ++i)
        texels.push_back({Greys[i], Greys[i], Greys[i], alpha ? Alphas[i] : 255});
    return texels;
}

std::vector<Texel> keyed(std::vector<Texel> texels, size_t transparent) {
    texels[transparent].a = 0;
    return texels;
}

TEST_F(TextureTest, EveryLayoutArrivesAsTheRequestedFormat) {
    const std::vector<Case> cases = {
        {"rgb.png", GL_RGB, Colours},
        {"rgb.png", GL_RGBA, Colours},
        {"rgba.png", GL_RGBA, withAlphas(Colours)},
        {"rgba.png", GL_RGB, Colours}, // alpha dropped
        {"palette.png", GL_RGB, Colours},
        {"palette.png", GL_RGBA, Colours},
        {"palette_transparent.png", GL_RGBA, keyed(Colours, 1)},
        {"grey.png", GL_RGB, greys(false)},
        {"grey_alpha.png", GL_RGBA, greys(true)},
        {"grey16.png", GL_RGB, greys(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.format == GL_RGB ? " as RGB" : " as RGBA"));
        const GLuint name = loadTexture(fixture(c.file), c.format, "unused");
        ASSERT_NE(name, 0u);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), name) << "the new texture stays bound";
        GLint internal = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
        EXPECT_EQ(GLenum(internal), c.format);
        int w = 0, h = 0;
        const std::vector<Texel> texels = readBack(name, &w, &h);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(texels, c.expected);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteTextures(1, &name);
    }
}

TEST_F(TextureTest, FiltersAndWrapAreSet) {
    const GLuint name = loadTexture(fixture("rgba.png"), GL_RGBA, "unused");
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR); // no mipmaps are made, so none may be asked for
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glDeleteTextures(1, &name);
}

TEST_F(TextureTest, UnreadablePicturesEndWithTheCallersLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // Mesa runs threads of its own
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    std::vector<std::string> files = {
        "no_such_file.png",           "garbage.png",         "truncated.png",
        "overlong_chunk.png",         "no_pixel_format.bmp", "looping_property.png",
        "gif_without_colour_map.png", "gif_endless_lzw.png"};
    if (maxSize < 16385)
        files.push_back("too_wide.png"); // larger than the driver can hold
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EXIT(loadTexture(fixture(file.c_str()), GL_RGBA, "Erreur de test"),
                    ::testing::ExitedWithCode(3), "^Erreur de test\n$");
    }
}

// A context that lost its textures, as a new one after a change of the window's mode has
// none: each live texture comes back under its own name with its pixels and parameters,
// and a texture deleted before the change does not.
TEST_F(TextureTest, KeptTexturesComeBackInAContextThatLostThem) {
    const GLuint rgb = loadTexture(fixture("rgb.png"), GL_RGB, "unused");
    const GLuint rgba = loadTexture(fixture("rgba.png"), GL_RGBA, "unused");
    GLuint deleted = loadTexture(fixture("rgb.png"), GL_RGB, "unused");
    glDeleteTextures(1, &deleted);
    glBindTexture(GL_TEXTURE_2D, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    int w = 0, h = 0;
    const std::vector<Texel> rgbTexels = readBack(rgb, &w, &h);
    const std::vector<Texel> rgbaTexels = readBack(rgba, &w, &h);

    KeptTextures kept;
    kept.keep();
    const GLuint lost[] = {rgb, rgba};
    glDeleteTextures(2, lost);
    ASSERT_FALSE(glIsTexture(rgb));
    kept.restore();

    ASSERT_TRUE(glIsTexture(rgb));
    ASSERT_TRUE(glIsTexture(rgba));
    EXPECT_FALSE(glIsTexture(deleted));
    EXPECT_EQ(readBack(rgb, &w, &h), rgbTexels);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, GL_RGB);
    EXPECT_EQ(readBack(rgba, &w, &h), rgbaTexels);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, GL_RGBA);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // In a context that kept them, nothing is made again: the names stay those textures.
    kept.keep();
    kept.restore();
    EXPECT_EQ(readBack(rgb, &w, &h), rgbTexels);
    glDeleteTextures(2, lost);
}

// Under a picture's name, what is no file is never read: a pipe that no one writes to
// would hold its open for ever, a device's bytes never end.
TEST_F(TextureTest, WhatIsNoFileEndsWithTheCallersLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char folder[] = "/tmp/zorvan-texture-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path root(folder);
    ASSERT_EQ(mkfifo((root / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(root / "folder.png");
    std::filesystem::create_symlink("/dev/zero", root / "device.png");
    for (const char* name : {"pipe.png", "folder.png", "device.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(loadTexture((root / name).string(), GL_RGBA, "Erreur de test"),
                    ::testing::ExitedWithCode(3), "^Erreur de test\n$");
    }
    std::filesystem::remove_all(root);
}

// SDL counts a surface's bytes (height times 4-byte rows) in an int: pictures past that
// are refused before SDL overflows it.
TEST(PngSize, PicturesWhoseSurfaceAnIntCannotCountAreRefused) {
    struct SizeCase {
        unsigned width, height;
        bool fits;
    };
    const SizeCase cases[] = {
        {3, 2, true},          {16383, 32770, true},            // 65532 * 32770 = 2147483640 bytes
        {16383, 32771, false},                                  // 65532 more: past INT_MAX
        {16384, 32768, false},                                  // exactly 2^31
        {1, 536870911, true},                                   // 4-byte rows
        {1, 536870912, false}, {0xFFFFFFFF, 0xFFFFFFFF, false}, // a product past 64 bits
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        unsigned char head[8 + 4 + 4 + 8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        for (int i = 0; i < 4; ++i) {
            head[16 + i] = static_cast<unsigned char>(c.width >> (24 - 8 * i));
            head[20 + i] = static_cast<unsigned char>(c.height >> (24 - 8 * i));
        }
        EXPECT_EQ(pngFitsSurface(head, sizeof head), c.fits);
    }
}

} // namespace
