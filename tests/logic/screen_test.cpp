// The window's choices (command line, settings file), where the picture goes on a larger
// window or screen, the keys that change the window, and the game's clock across a gap.
#include "app/screen_choice.h"
#include "app/screen_geometry.h"
#include "app/screen_settings.h"
#include "app/window_keys.h"
#include "core/play_clock.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <direct.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const ScreenChoice Window1{false, 1};

struct ArgumentsCase {
    const char* name;
    std::vector<const char*> words; // after the program's name
    ScreenChoice from;
    ScreenChoice expected;
};

const ArgumentsCase argumentsCases[] = {
    {"no words keep the choice", {}, {true, 3}, {true, 3}},
    {"--fullscreen", {"--fullscreen"}, Window1, {true, 1}},
    {"--window keeps the scale", {"--window"}, {true, 3}, {false, 3}},
    {"--scale is a window", {"--scale", "2"}, {true, 1}, {false, 2}},
    {"the later word wins", {"--scale", "2", "--fullscreen"}, Window1, {true, 2}},
    {"--window after --fullscreen", {"--fullscreen", "--window"}, Window1, Window1},
    {"a scale of 0 is ignored", {"--scale", "0"}, {true, 2}, {true, 2}},
    {"a scale over 16 is ignored", {"--scale", "17"}, {false, 2}, {false, 2}},
    {"16 is the largest", {"--scale", "16"}, Window1, {false, 16}},
    {"a scale that is no number", {"--scale", "2x"}, Window1, Window1},
    {"a negative scale", {"--scale", "-2"}, Window1, Window1},
    {"--scale with nothing after it", {"--scale"}, {true, 2}, {true, 2}},
    {"other words are ignored", {"-f", "fullscreen", "--FULLSCREEN"}, Window1, Window1},
};

TEST(ScreenChoiceTest, CommandLine) {
    for (const ArgumentsCase& c : argumentsCases) {
        SCOPED_TRACE(c.name);
        std::vector<const char*> argv = {"zorvan"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const ScreenChoice got = applyScreenArguments(c.from, int(argv.size()), argv.data());
        EXPECT_EQ(got.fullScreen, c.expected.fullScreen);
        EXPECT_EQ(got.scale, c.expected.scale);
    }
}

TEST(ScreenChoiceTest, SettingsTextReadsBackWhatWasWritten) {
    for (const ScreenChoice& choice :
         {ScreenChoice{false, 1}, ScreenChoice{false, 16}, ScreenChoice{true, 3}}) {
        ScreenChoice read{false, 7};
        EXPECT_TRUE(parseScreenSettings(formatScreenSettings(choice), read));
        EXPECT_TRUE(read == choice);
    }
    // Line ends as Windows' editors write them.
    ScreenChoice read;
    EXPECT_TRUE(parseScreenSettings("screen=fullscreen\r\nscale=2\r\n", read));
    EXPECT_TRUE((read == ScreenChoice{true, 2}));
}

TEST(ScreenChoiceTest, DamagedSettingsTextChangesNothing) {
    const std::string damaged[] = {
        "",
        "screen=window\n",                                   // no scale
        "scale=2\n",                                         // no screen
        "screen=big\nscale=2\n",                             // a screen the game never writes
        "screen=window\nscale=0\n",                          // scales from 1 to 16 only
        "screen=window\nscale=17\n",                         //
        "screen=window\nscale=2.5\n",                        //
        "screen=window\nscale=\n",                           //
        "screen=window\nscale=2\nscale=3\n",                 // twice
        "screen=window\nscale=2\ncolour=red\n",              // a key the game never writes
        "screen=window\nscale 2\n",                          // no '='
        "screen = window\nscale=2\n",                        // spaces are no part of it
        std::string("screen=window") + '\0' + "\nscale=2\n", // cut short by a zero byte
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        ScreenChoice choice{true, 5};
        EXPECT_FALSE(parseScreenSettings(text, choice));
        EXPECT_TRUE((choice == ScreenChoice{true, 5}));
    }
}

struct BoxCase {
    int width, height;
    PixelBox box;
};

const BoxCase boxCases[] = {
    {640, 480, {0, 0, 640, 480}},       // the window
    {1280, 960, {0, 0, 1280, 960}},     // twice the window
    {2560, 1440, {320, 0, 1920, 1440}}, // 16:9: bars left and right
    {1920, 1080, {240, 0, 1440, 1080}}, //
    {1366, 768, {171, 0, 1024, 768}},   // an odd margin: one pixel more on the right
    {1280, 1024, {0, 32, 1280, 960}},   // 5:4: bars above and below
    {641, 480, {0, 0, 640, 480}},       // one column over: the left bar is less than a pixel
};

TEST(ScreenGeometryTest, PictureBoxIsTheLargestCentred4By3Box) {
    for (const BoxCase& c : boxCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_TRUE(pictureBox(c.width, c.height) == c.box);
    }
}

struct ScaleCase {
    int areaWidth, areaHeight, frameWidth, frameHeight;
    double pixelsPerUnit;
    int scale;
};

const ScaleCase scaleCases[] = {
    {2560, 1440, 0, 0, 1.0, 3},  // no window manager: the whole screen
    {2560, 1410, 2, 30, 1.0, 2}, // a panel and a title bar: 1440 no longer fits
    {1920, 1080, 0, 0, 1.0, 2},
    {1920, 1040, 16, 39, 2.0, 1}, // Windows at 200 %: 1280 by 960 pixels already
    {3840, 2120, 16, 39, 2.0, 2},
    {1920, 1040, 16, 39, 1.5, 1}, // 150 %: 960 by 720 fits, 1920 by 1440 does not
    {800, 600, 0, 0, 1.0, 1},
    {320, 200, 0, 0, 1.0, 1}, // smaller than the game: still 1
};

TEST(ScreenGeometryTest, LargestScaleFitsTheWorkAreaWithItsFrame) {
    for (const ScaleCase& c : scaleCases) {
        SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight) + " at " +
                     std::to_string(c.pixelsPerUnit));
        EXPECT_EQ(
            largestScale(c.areaWidth, c.areaHeight, c.frameWidth, c.frameHeight, c.pixelsPerUnit),
            c.scale);
    }
    EXPECT_EQ(scaledLength(640, 1, 1.5), 960);
    EXPECT_EQ(scaledLength(480, 2, 2.0), 1920);
    EXPECT_EQ(scaledLength(480, 1, 1.25), 600);
}

struct KeyCase {
    SDLKey sym;
    int mod;
    WindowCommand command;
};

const KeyCase keyCases[] = {
    {SDLK_F11, KMOD_NONE, SwitchFullScreen},
    {SDLK_RETURN, KMOD_LALT, SwitchFullScreen},
    {SDLK_RETURN, KMOD_RALT, SwitchFullScreen},
    {SDLK_KP_ENTER, KMOD_LALT, SwitchFullScreen},
    {SDLK_RETURN, KMOD_NONE, NoWindowCommand}, // RETURN alone plays
    {SDLK_RETURN, KMOD_LCTRL, NoWindowCommand},
    {SDLK_EQUALS, KMOD_LCTRL, GrowWindow},
    {SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, GrowWindow}, // Ctrl++ on a US keyboard
    {SDLK_PLUS, KMOD_RCTRL, GrowWindow},
    {SDLK_KP_PLUS, KMOD_LCTRL, GrowWindow},
    {SDLK_MINUS, KMOD_LCTRL, ShrinkWindow},
    {SDLK_KP_MINUS, KMOD_RCTRL, ShrinkWindow},
    {SDLK_EQUALS, KMOD_NONE, NoWindowCommand},
    {SDLK_MINUS, KMOD_NONE, NoWindowCommand},
    {SDLK_ESCAPE, KMOD_LALT, NoWindowCommand},
    {SDLK_UP, KMOD_LCTRL, NoWindowCommand},
};

TEST(WindowKeysTest, KeysThatChangeTheWindow) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(std::to_string(c.sym) + " with " + std::to_string(c.mod));
        SDL_keysym key{};
        key.sym = c.sym;
        key.mod = static_cast<SDLMod>(c.mod);
        EXPECT_EQ(windowCommandOf(key), c.command);
    }
}

// ---- the game's clock ----

TEST(PlayClockTest, FramesKeepRealTime) {
    PlayClock clock;
    EXPECT_EQ(clock.look(5000), 5000u);
    Uint32 real = 5000;
    for (int frame = 0; frame < 100; ++frame) {
        real += 13;
        EXPECT_EQ(clock.look(real), real);
    }
    // The title's wait: ten looks a second; a slow frame on a busy machine.
    EXPECT_EQ(clock.look(real + 100), real + 100);
    EXPECT_EQ(clock.look(real + 100 + PlayClock::LongestFrameMs),
              real + 100 + PlayClock::LongestFrameMs);
}

TEST(PlayClockTest, AGapIsTakenOutButForOneLongestFrame) {
    PlayClock clock;
    clock.look(10000);
    EXPECT_EQ(clock.look(10013), 10013u);
    // Stopped for 20 s: the game's clock goes on as if the frame had been a slow one.
    EXPECT_EQ(clock.look(30013), 10013u + PlayClock::LongestFrameMs);
    EXPECT_EQ(clock.look(30026), 10026u + PlayClock::LongestFrameMs);
    // Other threads read the same clock without looking; the next look stays in step.
    EXPECT_EQ(clock.read(30100), 10100u + PlayClock::LongestFrameMs);
    EXPECT_EQ(clock.look(30039), 10039u + PlayClock::LongestFrameMs);
    // A second gap adds to the first.
    EXPECT_EQ(clock.look(40039), 10039u + 2 * PlayClock::LongestFrameMs);
}

TEST(PlayClockTest, StandingStillTakesOutAllOfTheTime) {
    PlayClock clock;
    clock.look(1000);
    clock.look(1013);
    clock.stoodStill(6013); // minimized for 5 s
    EXPECT_EQ(clock.look(6026), 1026u);
    EXPECT_EQ(clock.read(6039), 1039u);
}

TEST(PlayClockTest, TheTicksWrappingRoundChangeNothing) {
    PlayClock clock;
    const Uint32 nearEnd = 0xFFFFFFF0u;
    clock.look(nearEnd);
    EXPECT_EQ(clock.look(nearEnd + 26), nearEnd + 26); // past 2^32
    EXPECT_EQ(clock.look(nearEnd + 26 + 20000), nearEnd + 26 + PlayClock::LongestFrameMs);
}

// ---- the settings file ----

#if defined(_WIN32)
const char FolderVariable[] = "APPDATA";
const char GameFolder[] = "\\Zorvan";
const char Separator[] = "\\";
#else
const char FolderVariable[] = "XDG_CONFIG_HOME";
const char GameFolder[] = "/zorvan";
const char Separator[] = "/";
#endif

void setVariable(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void unsetVariable(const char* name) {
#if defined(_WIN32)
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

void makeFolder(const std::string& path) {
#if defined(_WIN32)
    _mkdir(path.c_str());
#else
    mkdir(path.c_str(), 0755);
#endif
}

void removeFolder(const std::string& path) {
#if defined(_WIN32)
    _rmdir(path.c_str());
#else
    rmdir(path.c_str());
#endif
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Each test in a configuration folder of its own, made under the working folder.
class ScreenSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* saved = std::getenv(FolderVariable);
        hadVariable = saved != nullptr;
        if (hadVariable)
            savedVariable = saved;
        char cwd[4096];
#if defined(_WIN32)
        ASSERT_NE(_getcwd(cwd, sizeof cwd), nullptr);
#else
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
#endif
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        config = std::string(cwd) + Separator + "screen-settings-" + test->name();
        makeFolder(config);
        setVariable(FolderVariable, config);
        folder = config + GameFolder;
        file = folder + Separator + "settings.ini";
        std::remove(file.c_str());
    }
    void TearDown() override {
        std::remove(file.c_str());
        std::remove((file + ".new").c_str());
        removeFolder(folder);
        removeFolder(config);
        if (hadVariable)
            setVariable(FolderVariable, savedVariable);
        else
            unsetVariable(FolderVariable);
    }
    bool hadVariable = false;
    std::string savedVariable;
    std::string config, folder, file;
};

TEST_F(ScreenSettingsTest, MissingFileGivesTheDefaults) {
    const ScreenChoice choice = loadScreenChoice();
    EXPECT_TRUE(choice == ScreenChoice());
}

TEST_F(ScreenSettingsTest, SavedChoiceIsLoadedAtTheNextStart) {
    saveScreenChoice(ScreenChoice{false, 3}); // makes the game's folder
    EXPECT_TRUE((loadScreenChoice() == ScreenChoice{false, 3}));
    saveScreenChoice(ScreenChoice{true, 3}); // over the file there
    EXPECT_TRUE((loadScreenChoice() == ScreenChoice{true, 3}));
    EXPECT_EQ(readFile(file), formatScreenSettings(ScreenChoice{true, 3}));
    std::ifstream partial(file + ".new");
    EXPECT_FALSE(partial.good()) << "the file beside it is gone";
}

TEST_F(ScreenSettingsTest, DamagedOrUnreadableFileGivesTheDefaults) {
    makeFolder(folder);
    writeFile(file, "screen=fullscreen\nscale=");
    EXPECT_TRUE(loadScreenChoice() == ScreenChoice());
    writeFile(file, formatScreenSettings(ScreenChoice{true, 2}) + std::string(5000, '#'));
    EXPECT_TRUE(loadScreenChoice() == ScreenChoice()) << "far longer than the game writes";
    std::remove(file.c_str());
    makeFolder(file); // a folder where the file should be
    EXPECT_TRUE(loadScreenChoice() == ScreenChoice());
    saveScreenChoice(ScreenChoice{true, 2}); // cannot be put in its place
    EXPECT_FALSE(std::ifstream(file + ".new").good()) << "nothing left beside it";
    removeFolder(file);
}

TEST_F(ScreenSettingsTest, FailedWriteLeavesTheOldFileWhole) {
    saveScreenChoice(ScreenChoice{false, 2});
    const std::string before = readFile(file);
    makeFolder(file + ".new"); // the file beside it cannot be written
    saveScreenChoice(ScreenChoice{true, 4});
    removeFolder(file + ".new");
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE((loadScreenChoice() == ScreenChoice{false, 2}));
}

} // namespace
