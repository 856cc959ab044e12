// The built demo, run as a user runs it: its own process on a display of its own, found by its
// title, driven with key presses, judged by the pixels of its window.

#include "app/kroDisplayCheck.h"
#include "app/kroPanel.h"
#include "tests/app/kroAlertPicture.h"
#include "tests/app/kroChildProcess.h"
#include "tests/app/kroWindowRecorder.h"
#include "tests/app/kroXTools.h"
#include "tests/app/kroXvfbServer.h"
#include "tests/app/kroXwdImage.h"
#include "tests/support/kroSharedBarrier.h"
#include "tests/support/kroTempDirectory.h"
#include "tests/support/kroTextFiles.h"

#include "demo/kroPreset.h"
#include "math/kroColourMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const char* const kTitlePattern = "^Tarvik - Just another bone demo\\.\\.\\.$";
const char* const kAlertPattern = "^Missing\\.\\.\\.tentacle\\.tga$";
constexpr int kWindowTimeoutMs = 15000;
constexpr int kPictureTimeoutMs = 8000;
constexpr int kExitTimeoutMs = 5000;
// How every message about a display that cannot be used ends.
const std::string kVirtualDisplay =
    "; to run without a screen, use a virtual display: xvfb-run -a tarvik\n";
constexpr int kWidth = 640;
constexpr int kHeight = 480;

using RGB = kroXwdImage::RGBInfo;

bool near(const RGB& pixel, int red, int green, int blue, int tolerance) {
    return std::abs(pixel.d_red - red) <= tolerance &&
           std::abs(pixel.d_green - green) <= tolerance &&
           std::abs(pixel.d_blue - blue) <= tolerance;
}

// glClearColor 0.3 in 8 bits.
bool isBackground(const RGB& pixel) {
    return near(pixel, 77, 77, 77, 1);
}

// The bone lines' colour (1, 0.5, 0.5), unlit.
bool isBoneLine(const RGB& pixel) {
    return pixel.d_red >= 250 && std::abs(pixel.d_green - 128) <= 3 &&
           std::abs(pixel.d_blue - 128) <= 3;
}

bool isColoured(const RGB& pixel) {
    const int high = std::max({pixel.d_red, pixel.d_green, pixel.d_blue});
    const int low = std::min({pixel.d_red, pixel.d_green, pixel.d_blue});
    return high - low > 40 && !isBoneLine(pixel);
}

// What the picture right of the bars shows.
struct SceneInfo {
    int d_foreground = 0;
    int d_coloured = 0;
    int d_boneLine = 0;
};

// Columns x0 to x1 (exclusive; -1 for the right edge) of every row.
SceneInfo sceneOf(const kroXwdImage& image, int x0 = 150, int x1 = -1) {
    SceneInfo scene;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = x0; x < (x1 < 0 ? image.width() : x1); ++x) {
            const RGB pixel = image.at(x, y);
            scene.d_foreground += !isBackground(pixel);
            scene.d_coloured += isColoured(pixel);
            scene.d_boneLine += isBoneLine(pixel);
        }
    }
    return scene;
}

std::string describe(const SceneInfo& scene) {
    std::ostringstream text;
    text << "foreground " << scene.d_foreground << ", coloured " << scene.d_coloured
         << ", bone line " << scene.d_boneLine;
    return text.str();
}

// Pixel rows of a bar's bright (1, 0, 0) and dark (0.5, 0, 0) parts, counted down the middle
// column of the bar. Bar i spans x = 1.0 + 0.2 i to 1.1 + 0.2 i of an overlay 10 units wide.
struct BarInfo {
    int d_bright = 0;
    int d_dark = 0;
};

BarInfo barOf(const kroXwdImage& image, int index) {
    const int x = static_cast<int>((1.05 + 0.2 * index) * image.width() / 10.0);
    BarInfo bar;
    for (int y = 0; y < image.height(); ++y) {
        const RGB pixel = image.at(x, y);
        bar.d_bright += near(pixel, 255, 0, 0, 2);
        bar.d_dark += near(pixel, 128, 0, 0, 2);
    }
    return bar;
}

// A bar value v is 48 v bright rows and 48 (1 − v) dark ones at 480 rows (one overlay unit);
// above 1 the dark quad turns into a back face and is culled.
bool barShows(const BarInfo& bar, double value) {
    const double unit = kHeight / 10.0;
    const double dark = value < 1.0 ? unit * (1.0 - value) : 0.0;
    return std::fabs(bar.d_bright - unit * value) <= 1.5 && std::fabs(bar.d_dark - dark) <= 1.5;
}

// Whether the four bars show values, in their order.
bool barsShow(const kroXwdImage& shot, const double (&values)[4]) {
    for (int i = 0; i < 4; ++i)
        if (!barShows(barOf(shot, i), values[i]))
            return false;
    return true;
}

class TarvikRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(d_server.running()) << "Xvfb did not start"; }

    // The demo as built, started by its full path from the given working directory.
    std::unique_ptr<kroChildProcess> start(const std::string& program = TARVIK_EXECUTABLE,
                                           const std::string& workingDirectory = "",
                                           const std::string& pathVariable = "") {
        return std::make_unique<kroChildProcess>(
            std::vector<std::string>{program}, d_server.display(), workingDirectory, pathVariable);
    }

    // The demo as built with the given options, on the test's display (or on none).
    std::unique_ptr<kroChildProcess> startWith(const std::vector<std::string>& options,
                                               bool onDisplay = true) {
        std::vector<std::string> arguments{TARVIK_EXECUTABLE};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return std::make_unique<kroChildProcess>(arguments, onDisplay ? d_server.display() : "");
    }

    unsigned long mainWindow() {
        return kroXTools::findWindow(d_server.display(), kTitlePattern, kWindowTimeoutMs);
    }

    void press(unsigned long window, const std::string& keys) {
        kroXTools::sendKeys(d_server.display(), window, keys);
    }

    // The picture keeps changing with the wave; a change asked for by a key shows a frame or
    // two later. So the window is looked at until it shows what is expected, or time runs out;
    // image then holds the last picture taken.
    bool waitForPicture(unsigned long window, const std::function<bool(const kroXwdImage&)>& shows,
                        kroXwdImage& image) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPictureTimeoutMs);
        for (;;) {
            if (kroXTools::screenshot(d_server.display(), window, image) && shows(image))
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Waits for a picture other than image, which then holds it: a frame drawn after the one
    // image shows (the wave moves the tentacle every frame).
    bool waitForAnotherFrame(unsigned long window, kroXwdImage& image) {
        const kroXwdImage before = image;
        return waitForPicture(
            window,
            [&before](const kroXwdImage& shot) {
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x) {
                        const RGB a = shot.at(x, y);
                        if (!near(before.at(x, y), a.d_red, a.d_green, a.d_blue, 0))
                            return true;
                    }
                return false;
            },
            image);
    }

    // Waits until the window shows the tentacle: more than a thousand coloured pixels.
    bool waitForTentacle(unsigned long window, kroXwdImage& image) {
        return waitForPicture(
            window, [](const kroXwdImage& shot) { return sceneOf(shot).d_coloured > 1000; }, image);
    }

    // Opens the panel and waits until it shows whole: two ticked switches (the texture and the
    // automatic turn) and the five sliders.
    bool openPanel(unsigned long window, kroXwdImage& image);

    void expectEscapeEndsWithStatusZero(kroChildProcess& demo, unsigned long window) {
        press(window, "Escape");
        ASSERT_TRUE(demo.waitForExit(kExitTimeoutMs)) << "still running after Escape";
        EXPECT_EQ(demo.exitCode(), 0) << demo.standardError();
    }

    kroXvfbServer d_server;
};

TEST_F(TarvikRun, OpensItsTitledWindowWithATexturedTentacleInTheMiddleOnGrey) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    EXPECT_EQ(kroXTools::windowName(d_server.display(), window),
              "Tarvik - Just another bone demo...");

    kroXwdImage image;
    const bool drawn = waitForTentacle(window, image);
    ASSERT_EQ(image.width(), kWidth);
    ASSERT_EQ(image.height(), kHeight);
    EXPECT_TRUE(drawn) << describe(sceneOf(image));
    for (const auto& corner : {std::make_pair(2, 2), std::make_pair(637, 2),
                               std::make_pair(637, 477), std::make_pair(2, 477)}) {
        const RGB pixel = image.at(corner.first, corner.second);
        EXPECT_TRUE(isBackground(pixel))
            << "at " << corner.first << ", " << corner.second << ": " << pixel.d_red << ", "
            << pixel.d_green << ", " << pixel.d_blue;
    }
    // The first bone is never bent and stands on the axis, so the base is mid-window whatever
    // the wave does; above it, the screen's middle column meets the tentacle.
    EXPECT_FALSE(isBackground(image.at(kWidth / 2, 420)));
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, ShapeOptionsSetTheStartClampedAsTheKeysClampAndTheKeysGoOnFromThere) {
    // Each bar a value of its own, before and after the keys, so that two swapped show.
    const auto demo = startWith({"--preset", "2", "--base-radius", "7", "--length=20",
                                 "--bone-length-ratio", "0.5", "--bone-radius-ratio", "-1"});
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    const auto showing = [](const double(&values)[4]) {
        return [&values](const kroXwdImage& shot) { return barsShow(shot, values); };
    };
    kroXwdImage image;
    const double start[4] = {0.7, 0.2, 0.5, 0.0};
    EXPECT_TRUE(waitForPicture(window, showing(start), image))
        << "bar 2: " << barOf(image, 1).d_bright << " bright rows";
    press(window, "f f f");
    const double stepped[4] = {0.7, 0.2, 0.5, 0.3};
    EXPECT_TRUE(waitForPicture(window, showing(stepped), image))
        << "bar 4: " << barOf(image, 3).d_bright << " bright rows";
    expectEscapeEndsWithStatusZero(*demo, window);
}

// Each option goes to its own bar: base radius / 10, length / 100 and the two ratios.
TEST_F(TarvikRun, EachShapeOptionShowsOnItsOwnBar) {
    // Each bar a value of its own, so that two options that set each other's value show.
    const auto demo = startWith({"--base-radius", "3", "--length", "40", "--bone-length-ratio",
                                 "0.6", "--bone-radius-ratio", "0.8"});
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    const double values[4] = {0.3, 0.4, 0.6, 0.8};
    kroXwdImage image;
    const bool shown = waitForPicture(
        window, [&values](const kroXwdImage& shot) { return barsShow(shot, values); }, image);
    EXPECT_TRUE(shown);
    for (int i = 0; i < 4 && !shown; ++i)
        ADD_FAILURE() << "bar " << i + 1 << ": " << barOf(image, i).d_bright << " bright rows for "
                      << values[i];
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, EscapeEndsTheProcessWithStatusZeroAndTakesTheWindow) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    expectEscapeEndsWithStatusZero(*demo, window);
    EXPECT_EQ(kroXTools::findWindow(d_server.display(), kTitlePattern, 0), 0u);
}

TEST_F(TarvikRun, BarsShowTheShapeParametersClampedAtZeroAndOne) {
    struct Case {
        std::string d_keys;
        double d_values[4]; // base radius / 10, length / 100, the two ratios
    };
    // One step of base radius or length moves its bar by half a pixel, so those keys are
    // pressed in fives: a key that failed in either case would leave the bar 2.4 rows off.
    const auto times = [](const std::string& key, int count) {
        std::string keys;
        for (int i = 0; i < count; ++i)
            keys += " " + key;
        return keys;
    };
    const std::vector<Case> cases = {
        {"1", {0.1, 0.2, 0.7, 0.6}},
        {"2", {0.3, 0.2, 1.0, 1.0}},
        {"2" + times("a", 5) + times("A", 5) + times("x", 5) + times("X", 5) + " c C v V",
         {0.4, 0.1, 0.8, 0.8}},
        {"1" + times("s", 5) + times("S", 5) + " d D f F", {0.1, 0.3, 0.9, 0.8}},
        {"2" + times("z", 5) + times("Z", 5), {0.2, 0.2, 1.0, 1.0}},
        {"2 d D f F", {0.3, 0.2, 1.0, 1.0}},
        {"1" + times("z", 12) + times("x", 25) + times("c", 8) + times("v", 7),
         {0.0, 0.0, 0.0, 0.0}},
        {"1" + times("s", 90), {0.1, 1.1, 0.7, 0.6}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE("keys " + entry.d_keys);
        const double(&values)[4] = entry.d_values;
        const auto demo = start();
        const unsigned long window = mainWindow();
        ASSERT_NE(window, 0u) << demo->standardError();
        // The keys act on the scene, which the first frame makes: pressed before it (as happens
        // when the demo starts slowly, under an emulator), they would find none.
        kroXwdImage image;
        ASSERT_TRUE(waitForTentacle(window, image));
        press(window, entry.d_keys);
        const bool shown = waitForPicture(
            window, [&values](const kroXwdImage& shot) { return barsShow(shot, values); }, image);
        EXPECT_TRUE(shown);
        for (int i = 0; i < 4 && !shown; ++i) {
            const BarInfo bar = barOf(image, i);
            if (!barShows(bar, values[i]))
                ADD_FAILURE() << "bar " << i + 1 << ": " << bar.d_bright << " bright and "
                              << bar.d_dark << " dark rows for value " << values[i];
        }
        expectEscapeEndsWithStatusZero(*demo, window);
    }
}

TEST_F(TarvikRun, DisplayTogglesChangeThePictureAndTravelToAnotherPreset) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    // The keys act on the scene, which the first frame makes.
    ASSERT_TRUE(waitForTentacle(window, image));

    // Preset 2 is the fattest tentacle, so outlines leave most of its area background.
    press(window, "2");
    ASSERT_TRUE(waitForPicture(
        window, [](const kroXwdImage& shot) { return barShows(barOf(shot, 0), 0.3); }, image));
    const SceneInfo textured = sceneOf(image);
    EXPECT_GT(textured.d_coloured, 1000) << describe(textured);
    EXPECT_EQ(textured.d_boneLine, 0) << describe(textured);

    press(window, "t");
    EXPECT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) {
            const SceneInfo scene = sceneOf(shot);
            return scene.d_foreground > 1000 && scene.d_coloured == 0;
        },
        image))
        << "untextured: " << describe(sceneOf(image));
    const SceneInfo filled = sceneOf(image);

    press(window, "b");
    EXPECT_TRUE(waitForPicture(
        window, [](const kroXwdImage& shot) { return sceneOf(shot).d_boneLine > 20; }, image))
        << "bone lines: " << describe(sceneOf(image));

    const auto outlined = [&filled](const kroXwdImage& shot) {
        const SceneInfo scene = sceneOf(shot);
        return scene.d_foreground < filled.d_foreground / 2 && scene.d_boneLine > 20 &&
               scene.d_coloured == 0;
    };
    press(window, "w");
    EXPECT_TRUE(waitForPicture(window, outlined, image))
        << "wire-frame: " << describe(sceneOf(image)) << " against filled " << describe(filled);

    // Preset 1 is thinner and has bars of its own; the three flags come along.
    press(window, "1");
    EXPECT_TRUE(waitForPicture(
        window,
        [&outlined](const kroXwdImage& shot) {
            return barShows(barOf(shot, 0), 0.1) && outlined(shot);
        },
        image))
        << "preset 1: " << describe(sceneOf(image));

    press(window, "W B T");
    EXPECT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) {
            const SceneInfo scene = sceneOf(shot);
            return scene.d_coloured > 500 && scene.d_boneLine == 0;
        },
        image))
        << "all back on preset 1: " << describe(sceneOf(image));
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, MissingTextureShowsTheAlertOnStandardErrorAndEnterEndsWithStatusZero) {
    // The working directory holds a texture, but only the executable's directory counts. Its
    // name has a line end, which the paths tried show escaped.
    kroTempDirectory directory;
    kroTempDirectory workingDirectory;
    const fs::path programDirectory = directory.path() / "bin\nfake";
    fs::create_directory(programDirectory);
    fs::copy_file(TARVIK_EXECUTABLE, programDirectory / "tarvik");
    fs::copy_file(TARVIK_TEXTURE_FILE, workingDirectory.path() / "tentacle.tga");

    const auto demo =
        start((programDirectory / "tarvik").string(), workingDirectory.path().string());
    const unsigned long alert =
        kroXTools::findWindow(d_server.display(), kAlertPattern, kWindowTimeoutMs);
    ASSERT_NE(alert, 0u) << demo->standardError();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << "the alert comes up over the main window";
    // Centred over the demo's window, not over the screen (800 by 600 here, whose centre is far
    // from the window's at 10, 50).
    kroXTools::Geometry main;
    kroXTools::Geometry over;
    ASSERT_TRUE(kroXTools::geometry(d_server.display(), window, main));
    ASSERT_TRUE(kroXTools::geometry(d_server.display(), alert, over));
    EXPECT_EQ(main.d_width, kWidth);
    EXPECT_GE(over.d_x, main.d_x);
    EXPECT_GE(over.d_y, main.d_y);
    EXPECT_LE(over.d_x + over.d_width, main.d_x + main.d_width);
    EXPECT_LE(over.d_y + over.d_height, main.d_y + main.d_height);
    EXPECT_NEAR(2 * over.d_x + over.d_width, 2 * main.d_x + main.d_width, 1);
    EXPECT_NEAR(2 * over.d_y + over.d_height, 2 * main.d_y + main.d_height, 1);

    // Light grey with one button, and the text in black above it.
    kroXwdImage image;
    EXPECT_TRUE(waitForPicture(
        alert,
        [](const kroXwdImage& shot) {
            const int row = kroAlertPicture::buttonRow(shot);
            int text = 0;
            for (int y = 0; y < row - 24; ++y)
                for (int x = 0; x < shot.width(); ++x)
                    text += near(shot.at(x, y), 0, 0, 0, 40);
            return kroAlertPicture::buttonsOf(shot).size() == 1 && text > 50;
        },
        image));
    // Its event loop serves the main window as well, which must not start a second alert.
    const std::string alerts = kroXTools::run(
        d_server.display(), std::string("xdotool search --name '") + kAlertPattern + "'");
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), '\n'), 1)
        << "alert windows: " << alerts.size();
    EXPECT_NE(demo->standardError().find("Missing...tentacle.tga"), std::string::npos);
    EXPECT_NE(
        demo->standardError().find("  " + directory.path().string() + "/bin\\nfake/tentacle.tga\n"),
        std::string::npos)
        << demo->standardError();
    EXPECT_FALSE(demo->waitForExit(200)) << "the alert waits for the user";

    kroXTools::sendKeys(d_server.display(), alert, "Return");
    ASSERT_TRUE(demo->waitForExit(kExitTimeoutMs)) << "still running after Enter";
    EXPECT_EQ(demo->exitCode(), 0);
}

TEST_F(TarvikRun, StartedByNameThroughPathFindsTheTextureBesideTheExecutable) {
    kroTempDirectory binDirectory;
    kroTempDirectory workingDirectory;
    fs::copy_file(TARVIK_EXECUTABLE, binDirectory.path() / "tarvik");
    fs::copy_file(TARVIK_TEXTURE_FILE, binDirectory.path() / "tentacle.tga");

    const std::string pathVariable = binDirectory.path().string() + ":" + std::getenv("PATH");
    const auto demo = start("tarvik", workingDirectory.path().string(), pathVariable);
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    EXPECT_TRUE(waitForTentacle(window, image)) << describe(sceneOf(image));
    EXPECT_EQ(kroXTools::findWindow(d_server.display(), kAlertPattern, 0), 0u);
    expectEscapeEndsWithStatusZero(*demo, window);
}
// The program path names another directory than the executable's: a symbolic link's, or none
// that can be opened at all (a launcher gave a path beyond the system's limit). The texture
// beside the running executable is found all the same; where there is none either, the alert
// shows and standard error names every path tried.
TEST_F(TarvikRun, FindsTheTextureBesideTheExecutableWhenTheProgramPathLeadsElsewhere) {
    kroTempDirectory binDirectory;
    kroTempDirectory linkDirectory;
    const fs::path executable = binDirectory.path() / "tarvik";
    const fs::path link = linkDirectory.path() / "tarvik";
    fs::copy_file(TARVIK_EXECUTABLE, executable);
    fs::create_symlink(executable, link);
    const std::string longPath = "/" + std::string(5000, 'n') + "/tarvik";
    struct Case {
        const char* d_name;
        std::vector<std::string> d_arguments;
    };
    const Case cases[] = {
        {"through a symbolic link", {link.string()}},
        {"with a program path beyond the limit",
         {"/bin/bash", "-c", "exec -a \"$1\" \"$2\"", "bash", longPath, executable.string()}},
    };
    for (bool textureThere : {true, false}) {
        if (textureThere)
            fs::copy_file(TARVIK_TEXTURE_FILE, binDirectory.path() / "tentacle.tga");
        else
            fs::remove(binDirectory.path() / "tentacle.tga");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.d_name) + (textureThere ? "" : ", no texture anywhere"));
            kroChildProcess demo(c.d_arguments, d_server.display());
            const unsigned long window = mainWindow();
            ASSERT_NE(window, 0u) << demo.standardError();
            if (textureThere) {
                kroXwdImage image;
                EXPECT_TRUE(waitForTentacle(window, image)) << describe(sceneOf(image));
                EXPECT_EQ(kroXTools::findWindow(d_server.display(), kAlertPattern, 0), 0u);
                expectEscapeEndsWithStatusZero(demo, window);
                continue;
            }
            const unsigned long alert =
                kroXTools::findWindow(d_server.display(), kAlertPattern, kWindowTimeoutMs);
            ASSERT_NE(alert, 0u) << demo.standardError();
            kroXTools::sendKeys(d_server.display(), alert, "Return");
            ASSERT_TRUE(demo.waitForExit(kExitTimeoutMs)) << "still running after Enter";
            EXPECT_EQ(demo.exitCode(), 0);
            const std::string error = demo.standardError();
            EXPECT_NE(error.find("Missing...tentacle.tga"), std::string::npos) << error;
            const std::string tried = (binDirectory.path() / "tentacle.tga").string();
            EXPECT_NE(error.find(tried), std::string::npos) << error;
            const std::string first = c.d_arguments.size() == 1
                                          ? (linkDirectory.path() / "tentacle.tga").string()
                                          : longPath.substr(0, longPath.rfind('/') + 1);
            EXPECT_NE(error.find(first), std::string::npos) << "the program path's directory";
            EXPECT_LT(error.find(first), error.find(tried)) << "tried first";
        }
    }
}

// The panel as Dear ImGui's dark style draws it: its nearly opaque background, the sliders'
// frames and grabs, and the colour of a held grab and of a tick.
bool isPanelBackground(const RGB& pixel) {
    return near(pixel, 18, 18, 18, 2);
}
bool isSliderFrame(const RGB& pixel) {
    return near(pixel, 30, 48, 74, 2);
}
bool isSliderGrab(const RGB& pixel) {
    return near(pixel, 61, 133, 224, 3);
}
bool isHeldGrabOrTick(const RGB& pixel) {
    return near(pixel, 66, 150, 250, 3);
}

// Where the panel stands in a window of the demo's width: at the right edge, 4 pixels in.
int panelLeft(const kroXwdImage& image) {
    return image.width() - 4 - static_cast<int>(kroPanel::kWidth);
}

int panelBackgroundPixels(const kroXwdImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(panelLeft(image), 0); x < image.width(); ++x)
            count += isPanelBackground(image.at(x, y));
    return count;
}

bool panelShown(const kroXwdImage& image) {
    return panelBackgroundPixels(image) > image.height() * kroPanel::kWidth / 3;
}

// Runs of consecutive rows, and of columns within one row, holding pixels of a kind.
struct Span {
    int d_first;
    int d_last;
    int middle() const { return (d_first + d_last) / 2; }
    double centre() const { return (d_first + d_last) / 2.0; }
};

std::vector<Span> rowSpans(const kroXwdImage& image, int x0, int x1,
                           const std::function<bool(const RGB&)>& kind) {
    std::vector<Span> spans;
    for (int y = 0; y < image.height(); ++y) {
        bool found = false;
        for (int x = std::max(x0, 0); x < std::min(x1, image.width()) && !found; ++x)
            found = kind(image.at(x, y));
        if (found && !spans.empty() && spans.back().d_last == y - 1)
            spans.back().d_last = y;
        else if (found)
            spans.push_back({y, y});
    }
    return spans;
}

// The first to the last column of the row holding the kind, within the panel; d_first is -1
// when there is none.
Span columnSpan(const kroXwdImage& image, int y, const std::function<bool(const RGB&)>& kind) {
    Span span{-1, -1};
    for (int x = std::max(panelLeft(image), 0); x < image.width(); ++x) {
        if (kind(image.at(x, y))) {
            if (span.d_first < 0)
                span.d_first = x;
            span.d_last = x;
        }
    }
    return span;
}

// The sliders' grabs from the top: the four shape values, then the view angle (the time's
// three follow them). Empty unless all the panel opens with are drawn and none is held.
std::vector<Span> sliderGrabRows(const kroXwdImage& image) {
    constexpr size_t kSlidersShown = 8;
    std::vector<Span> rows = rowSpans(image, panelLeft(image), image.width(), isSliderGrab);
    if (rows.size() != kSlidersShown)
        return {};
    rows.resize(5);
    return rows;
}

// The ticks of the ticked boxes, from the top; the boxes stand at the panel's left edge.
std::vector<Span> tickRows(const kroXwdImage& image) {
    const int left = panelLeft(image);
    return rowSpans(image, left + 8, left + 28, isHeldGrabOrTick);
}

bool TarvikRun::openPanel(unsigned long window, kroXwdImage& image) {
    press(window, "h");
    return waitForPicture(
        window,
        [](const kroXwdImage& shot) {
            return tickRows(shot).size() == 2 && sliderGrabRows(shot).size() == 5;
        },
        image);
}

// Width and middle of the tentacle's base on a row: the run of non-background pixels through
// the column that is nearest the window's middle and not background.
Span baseSpan(const kroXwdImage& image, int y) {
    const int middle = image.width() / 2;
    int x = middle;
    for (int offset = 0; offset < 40 && isBackground(image.at(x, y)); ++offset)
        x = middle + (offset % 2 == 0 ? offset / 2 : -(offset / 2 + 1));
    if (isBackground(image.at(x, y)))
        return {-1, -1};
    Span span{x, x};
    while (span.d_first > 0 && !isBackground(image.at(span.d_first - 1, y)))
        --span.d_first;
    while (span.d_last + 1 < image.width() && !isBackground(image.at(span.d_last + 1, y)))
        ++span.d_last;
    return span;
}

TEST_F(TarvikRun, PanelKeyShowsThePanelAndPressedAgainGivesThePictureBack) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    ASSERT_TRUE(waitForTentacle(window, image));
    EXPECT_EQ(panelBackgroundPixels(image), 0) << "hidden at start";

    const auto restored = [](const kroXwdImage& shot) {
        for (const auto& corner : {std::make_pair(637, 2), std::make_pair(637, 477)})
            if (!isBackground(shot.at(corner.first, corner.second)))
                return false;
        return panelBackgroundPixels(shot) == 0 && sceneOf(shot).d_coloured > 1000 &&
               barShows(barOf(shot, 0), 0.1) && barShows(barOf(shot, 2), 0.7);
    };
    for (const char* key : {"h", "F1"}) {
        SCOPED_TRACE(key);
        press(window, key);
        EXPECT_TRUE(waitForPicture(window, panelShown, image))
            << panelBackgroundPixels(image) << " pixels of panel background";
        // The bars and the tentacle stay in sight beside it.
        EXPECT_TRUE(barShows(barOf(image, 0), 0.1));
        EXPECT_GT(sceneOf(image, 120, panelLeft(image)).d_coloured, 300);
        press(window, std::string(key) == "h" ? "H" : "F1");
        EXPECT_TRUE(waitForPicture(window, restored, image))
            << panelBackgroundPixels(image) << " pixels of panel background";
    }
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, PanelOptionShowsThePanelFromTheFirstFrame) {
    const auto demo = startWith({"--panel", "--preset", "2"});
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    EXPECT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) { return panelShown(shot) && barShows(barOf(shot, 0), 0.3); },
        image));
    press(window, "h");
    EXPECT_TRUE(waitForPicture(
        window, [](const kroXwdImage& shot) { return panelBackgroundPixels(shot) == 0; }, image));
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, PanelSliderDraggedWithTheMouseMovesItsBarByTheExpectedRows) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    press(window, "h");
    kroXwdImage image;
    ASSERT_TRUE(waitForPicture(
        window, [](const kroXwdImage& shot) { return sliderGrabRows(shot).size() == 5; }, image));
    // The base radius of preset 1 is 1: its bar is a tenth full, 4.8 rows of 48.
    EXPECT_TRUE(barShows(barOf(image, 0), 0.1));
    const int y = sliderGrabRows(image)[0].middle();
    const Span grab = columnSpan(image, y, isSliderGrab);
    const Span frame = columnSpan(image, y, isSliderFrame);
    ASSERT_GE(grab.d_first, 0);
    ASSERT_GE(frame.d_first, 0);

    const std::string& display = d_server.display();
    kroXTools::movePointer(display, window, grab.middle(), y);
    kroXTools::pressButton(display, 1);
    EXPECT_TRUE(waitForPicture(
        window,
        [y](const kroXwdImage& shot) {
            return columnSpan(shot, y, isSliderGrab).d_first < 0 &&
                   columnSpan(shot, y, isHeldGrabOrTick).d_first >= 0;
        },
        image))
        << "the grab is not held";

    struct Case {
        int d_x;
        double d_value; // of the bar: base radius / 10
    };
    // Past either end of the slider, and on to the left of the panel: the drag stays the
    // slider's, the slider stops at its range, 0 to 10, whose full bar is 48 rows.
    const Case cases[] = {{frame.d_last + 20, 1.0}, {frame.d_first - 100, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_x);
        kroXTools::movePointer(display, window, c.d_x, y);
        EXPECT_TRUE(waitForPicture(
            window, [&c](const kroXwdImage& shot) { return barShows(barOf(shot, 0), c.d_value); },
            image))
            << barOf(image, 0).d_bright << " bright rows, " << barOf(image, 0).d_dark << " dark";
        EXPECT_TRUE(barShows(barOf(image, 1), 0.2));
        EXPECT_TRUE(barShows(barOf(image, 2), 0.7));
        EXPECT_TRUE(barShows(barOf(image, 3), 0.6));
    }
    kroXTools::releaseButton(display, 1);
    // The drag went to the slider only: the view still turns by itself.
    EXPECT_TRUE(waitForPicture(
        window, [](const kroXwdImage& shot) { return tickRows(shot).size() == 2; }, image));
    // The frame that sees the release shows the grab let go, but the panel gives the keys back
    // only from the frame after it: an Escape sent before then is the panel's.
    ASSERT_TRUE(waitForPicture(
        window,
        [y](const kroXwdImage& shot) { return columnSpan(shot, y, isSliderGrab).d_first >= 0; },
        image));
    EXPECT_TRUE(waitForAnotherFrame(window, image))
        << "no frame after the one that let go of the slider";
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, AValueTooLargeForAFloatTypedIntoAPanelSliderLeavesAVisibleTentacle) {
    // 1e39 made the base radius, the length or the view angle infinite: the tentacle vanished
    // for good. A value typed in (Ctrl and a click turn a slider into a field) stops at the
    // slider's end.
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    ASSERT_TRUE(openPanel(window, image));
    const std::vector<Span> sliders = sliderGrabRows(image);
    const std::string& display = d_server.display();
    // Left of the panel, right of the bars.
    const auto tentacleShows = [](const kroXwdImage& shot) {
        return sceneOf(shot, 150, kWidth / 2).d_coloured > 1000;
    };
    struct Case {
        const char* d_name;
        int d_slider;
        int d_bar; // the bar that then shows full, or -1
    };
    const Case cases[] = {{"base radius", 0, 0}, {"length", 1, 1}, {"view angle", 4, -1}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_name);
        const int y = sliders[static_cast<size_t>(entry.d_slider)].middle();
        const Span frame = columnSpan(image, y, isSliderFrame);
        ASSERT_GE(frame.d_first, 0);
        kroXTools::movePointer(display, window, frame.middle(), y);
        kroXTools::run(display, "xdotool keydown ctrl click 1 keyup ctrl");
        ASSERT_TRUE(waitForPicture(
            window,
            [y](const kroXwdImage& shot) {
                return columnSpan(shot, y, isSliderGrab).d_first < 0 &&
                       columnSpan(shot, y, isHeldGrabOrTick).d_first < 0;
            },
            image))
            << "no field to type into";
        kroXTools::run(display, "xdotool type 1e39");
        // ImGui of this version sees a key only if a frame comes between its press and release.
        kroXTools::run(display, "xdotool keydown Return");
        EXPECT_TRUE(waitForPicture(
            window,
            [&entry, y, &tentacleShows](const kroXwdImage& shot) {
                return columnSpan(shot, y, isSliderGrab).d_first >= 0 &&
                       (entry.d_bar < 0 || barShows(barOf(shot, entry.d_bar), 1.0)) &&
                       tentacleShows(shot);
            },
            image))
            << describe(sceneOf(image, 150, kWidth / 2));
        kroXTools::run(display, "xdotool keyup Return");
    }
    // The keys still change what the panel set: the base radius comes down from its end. The
    // panel gives the keys back from the frame after the one that closed the field.
    ASSERT_TRUE(waitForAnotherFrame(window, image));
    press(window, "z");
    EXPECT_TRUE(waitForPicture(
        window, [](const kroXwdImage& shot) { return barShows(barOf(shot, 0), 0.99); }, image));
    EXPECT_TRUE(tentacleShows(image));
    expectEscapeEndsWithStatusZero(*demo, window);
}

// The runs of a kind's pixels along a row, left to right, from column x0 on.
std::vector<Span> columnRuns(const kroXwdImage& image, int y, int x0,
                             const std::function<bool(const RGB&)>& kind) {
    std::vector<Span> runs;
    for (int x = std::max(x0, 0); x < image.width(); ++x) {
        if (!kind(image.at(x, y)))
            continue;
        if (!runs.empty() && runs.back().d_last == x - 1)
            runs.back().d_last = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

TEST_F(TarvikRun, PanelPresetListAndSwitchesClickedActAsTheirKeys) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    ASSERT_TRUE(openPanel(window, image));
    const std::string& display = d_server.display();
    const auto click = [&display, window](int x, int y) {
        kroXTools::movePointer(display, window, x, y);
        kroXTools::clickButton(display, 1);
    };

    // The preset list is the frame above the sliders; its list opens below it, one row of 17
    // pixels (the font and the spacing) an entry, after a padding of 8.
    const int firstSlider = sliderGrabRows(image)[0].d_first;
    const std::vector<Span> frames =
        rowSpans(image, panelLeft(image) + 60, image.width() - 30, isSliderFrame);
    ASSERT_FALSE(frames.empty());
    const Span list = frames.front();
    ASSERT_LT(list.d_last, firstSlider);
    click(image.width() - 100, list.middle());
    // Open, the list covers the base radius slider's right part.
    const int sliderRow = sliderGrabRows(image)[0].middle();
    ASSERT_TRUE(waitForPicture(
        window,
        [sliderRow](const kroXwdImage& shot) {
            return columnRuns(shot, sliderRow, shot.width() - 220, isSliderFrame).empty();
        },
        image))
        << "the preset list did not open";
    click(image.width() - 100, list.d_last + 1 + 8 + 17 + 8);
    EXPECT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) {
            return barShows(barOf(shot, 0), 0.3) && barShows(barOf(shot, 2), 1.0);
        },
        image))
        << "preset 2 not shown: bar 1 " << barOf(image, 0).d_bright;

    // The boxes beside the ticked texture box: wire frame, then bone lines.
    const int switches = tickRows(image).front().middle();
    const std::vector<Span> boxes =
        columnRuns(image, switches, panelLeft(image) + 30, isSliderFrame);
    ASSERT_GE(boxes.size(), 2u);
    const SceneInfo filled = sceneOf(image, 150, panelLeft(image));
    click(boxes[0].middle(), switches);
    EXPECT_TRUE(waitForPicture(
        window,
        [&filled, switches, &boxes](const kroXwdImage& shot) {
            const SceneInfo scene = sceneOf(shot, 150, panelLeft(shot));
            return !columnRuns(shot, switches, boxes[0].d_first, isHeldGrabOrTick).empty() &&
                   scene.d_foreground < filled.d_foreground / 2;
        },
        image))
        << "wire frame: " << describe(sceneOf(image, 150, panelLeft(image))) << " against "
        << describe(filled);
    click(boxes[1].middle(), switches);
    EXPECT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) { return sceneOf(shot, 150, panelLeft(shot)).d_boneLine > 20; },
        image))
        << "bone lines: " << describe(sceneOf(image, 150, panelLeft(image)));
    // The keys still act on what the panel switched.
    press(window, "w b");
    EXPECT_TRUE(waitForPicture(
        window,
        [&filled](const kroXwdImage& shot) {
            const SceneInfo scene = sceneOf(shot, 150, panelLeft(shot));
            return scene.d_boneLine == 0 && scene.d_foreground > filled.d_foreground / 2;
        },
        image))
        << describe(sceneOf(image, 150, panelLeft(image)));
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, LeftDragBesideThePanelTurnsTheViewAndStopsTheAutomaticTurn) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    ASSERT_TRUE(openPanel(window, image));

    const std::string& display = d_server.display();
    kroXTools::movePointer(display, window, 150, 240);
    kroXTools::pressButton(display, 1);
    kroXTools::movePointer(display, window, 152, 240);
    ASSERT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) {
            return tickRows(shot).size() == 1 && sliderGrabRows(shot).size() == 5;
        },
        image))
        << "the automatic turn goes on";

    // Now only the drag turns the view: 80 pixels are 40 degrees, a ninth of the view-angle
    // slider's travel (its frame less the grab and a padding of 2 at either end). The drag goes
    // towards the slider's middle, so that the angle shown does not wrap. The grab's top row
    // lies above the angle's digits.
    const int y = sliderGrabRows(image)[4].d_first;
    const Span grab = columnSpan(image, y, isSliderGrab);
    const Span frame = columnSpan(image, y, isSliderFrame);
    const int travel = (frame.d_last - frame.d_first + 1) - 4 - (grab.d_last - grab.d_first + 1);
    const int direction = grab.centre() > frame.centre() ? -1 : 1;
    const double expected = grab.centre() + direction * travel * 40.0 / 360.0;
    kroXTools::movePointer(display, window, 152 + direction * 80, 240);
    EXPECT_TRUE(waitForPicture(
        window,
        [y, expected](const kroXwdImage& shot) {
            const Span moved = columnSpan(shot, y, isSliderGrab);
            return moved.d_first >= 0 && std::fabs(moved.centre() - expected) <= 1.0;
        },
        image))
        << "grab at " << columnSpan(image, y, isSliderGrab).centre() << " instead of " << expected;
    kroXTools::releaseButton(display, 1);
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, WheelMovesTheCameraAndOverThePanelScrollsNothingElse) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    ASSERT_TRUE(waitForTentacle(window, image));
    // The wave changes the tentacle's area by a quarter either way at most; the nearest and
    // farthest cameras change it several times over.
    const int start = sceneOf(image).d_foreground;
    const auto small = [start](const kroXwdImage& shot) {
        return sceneOf(shot, 150, 336).d_foreground + sceneOf(shot, 336).d_foreground < start / 4;
    };

    const std::string& display = d_server.display();
    kroXTools::movePointer(display, window, 200, 240);
    kroXTools::clickButton(display, 5, 15);
    EXPECT_TRUE(waitForPicture(window, small, image))
        << "farthest: " << describe(sceneOf(image)) << " against " << start;

    // Over the panel the wheel is the panel's. A key after it shows when the demo has had it.
    press(window, "h");
    ASSERT_TRUE(waitForPicture(window, panelShown, image));
    kroXTools::movePointer(display, window, 500, 240);
    kroXTools::clickButton(display, 4, 25);
    press(window, "t");
    EXPECT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) {
            const SceneInfo beside = sceneOf(shot, 150, 336);
            return beside.d_foreground > 0 && beside.d_coloured == 0;
        },
        image));
    const SceneInfo beside = sceneOf(image, 150, 336);
    EXPECT_LT(beside.d_foreground, start / 4) << "the camera came nearer";

    press(window, "H t");
    kroXTools::movePointer(display, window, 200, 240);
    kroXTools::clickButton(display, 4, 25);
    EXPECT_TRUE(waitForPicture(
        window,
        [start](const kroXwdImage& shot) {
            return panelBackgroundPixels(shot) == 0 && sceneOf(shot).d_foreground > 2 * start;
        },
        image))
        << "nearest: " << describe(sceneOf(image)) << " against " << start;
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, ResizedWindowShowsThePictureUndistorted) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    ASSERT_TRUE(waitForTentacle(window, image));
    // The base of the unbent first bone, 200 rows below the middle; the wave moves it by a
    // pixel or two.
    const Span base = baseSpan(image, 440);
    const int width = base.d_last - base.d_first + 1;
    ASSERT_GT(width, 30);
    EXPECT_NEAR(base.middle(), kWidth / 2, 3);

    struct Case {
        int d_width;
        int d_height;
    };
    // The projection keeps the vertical field of view: a wider or narrower window shows more
    // or less beside the tentacle at the same size, a taller one shows it larger, never
    // stretched.
    // The test's display is 800 by 600, the window 10 pixels in from the left.
    const Case cases[] = {{780, 480}, {480, 480}, {640, 540}, {640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d_width) + " by " + std::to_string(c.d_height));
        kroXTools::resizeWindow(d_server.display(), window, c.d_width, c.d_height);
        const double scale = c.d_height / 480.0;
        const int row = c.d_height / 2 + static_cast<int>(200 * scale);
        EXPECT_TRUE(waitForPicture(
            window,
            [&c, row, width, scale](const kroXwdImage& shot) {
                if (shot.width() != c.d_width || shot.height() != c.d_height)
                    return false;
                const Span seen = baseSpan(shot, row);
                return seen.d_first >= 0 &&
                       std::abs((seen.d_last - seen.d_first + 1) - width * scale) <= 4 * scale &&
                       std::abs(seen.middle() - c.d_width / 2) <= 3 * scale;
            },
            image))
            << image.width() << " by " << image.height() << ": base "
            << baseSpan(image, row).d_first << " to " << baseSpan(image, row).d_last
            << " against a width of " << width;
    }
    expectEscapeEndsWithStatusZero(*demo, window);
}

// A PNG file's pixels as ImageMagick decodes them; false unless it is a PNG file of that size.
bool readPNG(const std::string& file, int width, int height, kroXwdImage& image) {
    const std::string format = kroXTools::run("", "identify -format '%m %wx%h' '" + file + "'");
    if (format != "PNG " + std::to_string(width) + "x" + std::to_string(height))
        return false;
    const std::string bytes = kroXTools::run("", "convert '" + file + "' -depth 8 rgb:-");
    if (bytes.size() != static_cast<size_t>(width) * height * 3)
        return false;
    std::vector<RGB> pixels;
    for (size_t i = 0; i < bytes.size(); i += 3)
        pixels.push_back({static_cast<unsigned char>(bytes[i]),
                          static_cast<unsigned char>(bytes[i + 1]),
                          static_cast<unsigned char>(bytes[i + 2])});
    image.assign(width, height, std::move(pixels));
    return true;
}

// Installed into a prefix of its own, as a user installs it: every file where the system looks
// for it, and the program, started through PATH from elsewhere, finds its texture under share/.
TEST_F(TarvikRun, InstalledIntoAPrefixPutsEveryFileInItsPlaceAndFindsTheTextureUnderShare) {
    kroTempDirectory prefix;
    kroChildProcess install(
        {TARVIK_CMAKE_COMMAND, "--install", TARVIK_BINARY_DIR, "--prefix", prefix.path().string()},
        "");
    ASSERT_TRUE(install.waitForExit(kWindowTimeoutMs));
    ASSERT_EQ(install.exitCode(), 0) << install.standardError();

    const fs::path root = prefix.path();
    for (const char* file :
         {"bin/tarvik", "share/tarvik/tentacle.tga", "share/doc/tarvik/README.md",
          "share/doc/tarvik/LICENSE", "share/doc/tarvik/copyright", "share/man/man6/tarvik.6.gz",
          "share/applications/tarvik.desktop", "share/icons/hicolor/256x256/apps/tarvik.png"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    EXPECT_FALSE(fs::exists(root / "bin/tentacle.tga")) << "only the program goes to bin/";
    EXPECT_NE(fs::status(root / "bin/tarvik").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    kroXwdImage icon;
    EXPECT_TRUE(
        readPNG((root / "share/icons/hicolor/256x256/apps/tarvik.png").string(), 256, 256, icon));

    // The desktop entry is valid and names the installed program and icon.
    kroChildProcess validate(
        {"desktop-file-validate", (root / "share/applications/tarvik.desktop").string()}, "");
    ASSERT_TRUE(validate.waitForExit(kExitTimeoutMs));
    EXPECT_EQ(validate.exitCode(), 0) << validate.standardOutput() << validate.standardError();
    EXPECT_EQ(validate.standardOutput() + validate.standardError(), "");
    std::ifstream entry(root / "share/applications/tarvik.desktop");
    const std::string text((std::istreambuf_iterator<char>(entry)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nExec=tarvik\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=tarvik\n"), std::string::npos) << text;

    kroTempDirectory workingDirectory;
    const std::string shot = workingDirectory.file("shot.png");
    const std::string pathVariable = (root / "bin").string() + ":" + std::getenv("PATH");
    kroChildProcess demo({"tarvik", "--frames", "3", "--screenshot", shot}, d_server.display(),
                         workingDirectory.path().string(), pathVariable);
    // Without its texture the program would wait on the alert.
    ASSERT_TRUE(demo.waitForExit(kWindowTimeoutMs)) << demo.standardError();
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_EQ(demo.standardError(), "");
    kroXwdImage image;
    ASSERT_TRUE(readPNG(shot, kWidth, kHeight, image));
    EXPECT_GT(sceneOf(image).d_coloured, 1000) << describe(sceneOf(image));
}

TEST_F(TarvikRun, HelpAndVersionGoToStandardOutputWithStatusZeroAndNeedNoDisplay) {
    struct Case {
        std::vector<std::string> d_options;
        std::string d_pattern; // what standard output must match as a whole
    };
    const Case cases[] = {
        {{"--help"},
         "Usage: tarvik \\[options\\]\n(.*\n)*.*--preset N.*\\(1 to " +
             std::to_string(kroPresetCount) + "\\)(.*\n)+"},
        {{"-h"}, "Usage: tarvik \\[options\\]\n(.*\n)+"},
        {{"--version"}, "tarvik [0-9]+\\.[0-9]+\\.[0-9]+\n"},
        {{"--preset", "2", "--version"}, "tarvik [0-9]+\\.[0-9]+\\.[0-9]+\n"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_options.front());
        const auto demo = startWith(entry.d_options, false);
        ASSERT_TRUE(demo->waitForExit(kExitTimeoutMs));
        EXPECT_EQ(demo->exitCode(), 0);
        EXPECT_TRUE(std::regex_match(demo->standardOutput(), std::regex(entry.d_pattern)))
            << demo->standardOutput();
        EXPECT_EQ(demo->standardError(), "");
    }
}

TEST_F(TarvikRun, ABadCommandLineEndsWithStatusTwoWhatIsWrongAndWhereHelpIsBeforeAnyWindow) {
    const std::string presets = "(1 to " + std::to_string(kroPresetCount) + ")";
    const std::string beyond = std::to_string(kroPresetCount + 1);
    struct Case {
        std::vector<std::string> d_options;
        std::string d_line;
    };
    const Case cases[] = {
        {{"--bogus"}, "tarvik: unknown option --bogus"},
        {{"stray"}, "tarvik: unexpected argument 'stray'"},
        {{"--preset", "0"}, "tarvik: --preset: '0' is not a preset number " + presets},
        {{"--preset", beyond},
         "tarvik: --preset: '" + beyond + "' is not a preset number " + presets},
        {{"--frames", "ten"},
         "tarvik: --frames: 'ten' is not a number of frames (1 to 2147483647)"},
        {{"--fps"}, "tarvik: --fps needs a value"},
        {{"--screenshot", "out.png"},
         "tarvik: --screenshot needs --frames N: the picture is of the last frame"},
        {{"-display"}, "tarvik: -display needs a value"},
        {{"-direct", "-indirect", "--frames", "1"},
         "tarvik: -direct and -indirect cannot both be given"},
        // Refused before a driver is asked to draw so large a window (Mesa crashed at 32705).
        {{"-geometry", "16385x100"},
         "tarvik: -geometry: '16385x100' is not a window geometry (WxH+X+Y, WxH or +X+Y; sizes 1 "
         "to 16384)"},
        {{"-geometry=32705x32705"},
         "tarvik: -geometry: '32705x32705' is not a window geometry (WxH+X+Y, WxH or +X+Y; sizes "
         "1 to 16384)"},
        {{"stray\ntarvik: all is well"},
         "tarvik: unexpected argument 'stray\\ntarvik: all is well'"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_options.front());
        // On the display, a window manager of the test's own sees any window the program maps;
        // without one, the check must come before GLUT looks for a display.
        for (const bool onDisplay : {true, false}) {
            kroWindowRecorder recorder(d_server.display());
            ASSERT_TRUE(recorder.ready());
            const auto demo = startWith(entry.d_options, onDisplay);
            ASSERT_TRUE(demo->waitForExit(kExitTimeoutMs));
            EXPECT_EQ(demo->exitCode(), 2);
            EXPECT_EQ(demo->standardError(), entry.d_line + "\nTry 'tarvik --help'.\n");
            EXPECT_EQ(demo->standardOutput(), "");
            EXPECT_FALSE(recorder.waitForWindow(0)) << "a window was mapped";
        }
    }
}

TEST_F(TarvikRun, GlutTakesItsOwnOptionsFromTheCommandLine) {
    // No DISPLAY: only -display names the server; -geometry sets the window's size, or only its
    // place, the size then staying the usual one.
    struct Case {
        const char* d_geometry;
        int d_width;
        int d_height;
    };
    const Case cases[] = {{"320x240+0+0", 320, 240}, {"+20+30", kWidth, kHeight}};
    kroTempDirectory directory;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_geometry);
        const std::string file = (directory.path() / "shot.png").string();
        const auto demo = startWith({"-display", d_server.display(), "--frames", "3", "-geometry",
                                     entry.d_geometry, "--screenshot", file},
                                    false);
        ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs)) << demo->standardError();
        EXPECT_EQ(demo->exitCode(), 0) << demo->standardError();
        kroXwdImage image;
        EXPECT_TRUE(readPNG(file, entry.d_width, entry.d_height, image));
        fs::remove(file);
    }
}

TEST_F(TarvikRun, AScreenThatTheDisplayDoesNotHaveEndsWithStatusOneAndOneLine) {
    // Xlib reads the screen number with atoi: -1 and 2^31 opened the display on no screen, and
    // GLUT failed with a raw X error or crashed.
    for (const std::string screen : {"-1", "2147483648", "7"}) {
        SCOPED_TRACE(screen);
        const std::string name = d_server.display() + "." + screen;
        const auto demo = startWith({"-display", name, "--frames", "2"}, false);
        ASSERT_TRUE(demo->waitForExit(kExitTimeoutMs));
        EXPECT_EQ(demo->exitCode(), 1);
        const std::string error = demo->standardError();
        if (screen == "7")
            // Xlib itself refuses a number beyond the display's screens.
            EXPECT_EQ(error, "tarvik: cannot open display '" + name + "'" + kVirtualDisplay);
        else
            EXPECT_EQ(error,
                      "tarvik: display '" + name + "' has no such screen (it has 1 screen, 0)\n");
    }
}

TEST_F(TarvikRun, WithoutADisplayOneLineSaysSoAndHowToUseAVirtualOne) {
    // freeglut alone says only "failed to open display ''", which tells no way out.
    struct Case {
        const char* d_name;
        std::string d_display;
        std::vector<std::string> d_options;
        std::string d_error;
    };
    const Case cases[] = {
        {"DISPLAY empty",
         "",
         {},
         "tarvik: no display: DISPLAY is empty and no -display was given" + kVirtualDisplay},
        {"no server there", ":9731", {}, "tarvik: cannot open display ':9731'" + kVirtualDisplay},
        {"-display naming no server",
         d_server.display(),
         {"-display", ":9731"},
         "tarvik: cannot open display ':9731'" + kVirtualDisplay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        std::vector<std::string> arguments{TARVIK_EXECUTABLE, "--frames", "2"};
        arguments.insert(arguments.end(), c.d_options.begin(), c.d_options.end());
        kroChildProcess demo(arguments, c.d_display);
        ASSERT_TRUE(demo.waitForExit(kExitTimeoutMs));
        EXPECT_EQ(demo.exitCode(), 1);
        EXPECT_EQ(demo.standardError(), c.d_error);
    }
}

TEST_F(TarvikRun, ADisplayThatTakesTheConnectionButNeverAnswersEndsTheRunAfterItsDeadline) {
    // A stopped X server: the kernel takes the connection, nobody answers, and Xlib would wait
    // for ever.
    // A socket of the test's own that listens and never accepts is such a server, over TCP on
    // port 6000 + the display's number.
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int number = 0;
    for (int candidate = 140; candidate < 400 && number == 0; ++candidate) {
        address.sin_port = htons(static_cast<uint16_t>(6000 + candidate));
        if (bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            number = candidate;
    }
    ASSERT_NE(number, 0) << "no free port for a display";
    ASSERT_EQ(listen(server, 4), 0);
    const std::string name = "127.0.0.1:" + std::to_string(number);
    kroChildProcess demo({TARVIK_EXECUTABLE, "--frames", "2"}, name);
    // The deadline and as much again: a run that hangs is caught, a slow machine is not.
    const bool ended = demo.waitForExit(2 * 1000 * kroDisplayTimeoutSeconds + kExitTimeoutMs);
    close(server);
    ASSERT_TRUE(ended) << "still waiting for the display";
    EXPECT_EQ(demo.exitCode(), 1);
    EXPECT_EQ(demo.standardError(), "tarvik: display '" + name + "' did not answer within " +
                                        std::to_string(kroDisplayTimeoutSeconds) + " seconds\n");
}

TEST_F(TarvikRun, AFrameLimitedRunEndsAndTakesItsPictureWhenTheWindowCannotBeSeen) {
    // GLUT draws only a window that can be seen: these runs never ended.
    struct Case {
        std::vector<std::string> d_options;
        int d_width;
        int d_height;
    };
    const Case cases[] = {
        {{"-geometry", "320x240+5000+5000"}, 320, 240},
        {{"-geometry=320x240+40000+40000"}, 320, 240},
        {{"-iconic"}, kWidth, kHeight},
    };
    kroTempDirectory directory;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_options.front());
        const std::string file = (directory.path() / "shot.png").string();
        std::vector<std::string> options = entry.d_options;
        // Paused at time 0: running, the wave stands at the time since the start when the first
        // frame comes, late on a loaded machine, and can bend preset 2 into the corner.
        for (const char* option : {"--preset", "2", "--paused", "--frames", "2", "--screenshot"})
            options.push_back(option);
        options.push_back(file);
        const auto demo = startWith(options);
        ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs)) << "still running";
        EXPECT_EQ(demo->exitCode(), 0) << demo->standardError();
        kroXwdImage shot;
        ASSERT_TRUE(readPNG(file, entry.d_width, entry.d_height, shot));
        EXPECT_TRUE(isBackground(shot.at(2, 2)));
        EXPECT_GT(sceneOf(shot, entry.d_width / 4).d_coloured, 200)
            << describe(sceneOf(shot, entry.d_width / 4));
        // The unbent first bone's base, mid-window near the bottom.
        EXPECT_FALSE(isBackground(shot.at(entry.d_width / 2, entry.d_height * 7 / 8)));
        fs::remove(file);
    }
}

TEST_F(TarvikRun, AnUnusableThreadCapIsNamedOnceOnStandardErrorAndTheRunGoesOn) {
    struct Case {
        const char* d_value;
        bool d_warned;
    };
    const Case cases[] = {{"abc", true},  {"0", true},  {"-3", true},
                          {"4097", true}, {"4x", true}, {"99999999999999999999", true},
                          {"4", false},   {"", false}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string("TARVIK_THREADS='") + entry.d_value + "'");
        kroChildProcess demo({"env", std::string("TARVIK_THREADS=") + entry.d_value,
                              TARVIK_EXECUTABLE, "--frames", "3"},
                             d_server.display());
        ASSERT_TRUE(demo.waitForExit(kWindowTimeoutMs));
        EXPECT_EQ(demo.exitCode(), 0) << demo.standardError();
        const std::string warning = "tarvik: TARVIK_THREADS is not a number of threads (1 to "
                                    "4096); using ";
        const std::string error = demo.standardError();
        if (entry.d_warned) {
            EXPECT_EQ(error.rfind(warning, 0), 0u) << error;
            EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        } else {
            EXPECT_EQ(error, "");
        }
    }
}

TEST_F(TarvikRun, WithoutAnOffScreenFramebufferTheScreenshotComesFromTheWindowWithANote) {
    for (const char* const missing : {"GL_EXT_framebuffer_object", "GL_ARB_clip_control"}) {
        SCOPED_TRACE(missing);
        kroTempDirectory directory;
        const std::string file = (directory.path() / "shot.png").string();
        kroChildProcess demo({"env", std::string("MESA_EXTENSION_OVERRIDE=-") + missing,
                              TARVIK_EXECUTABLE, "--frames", "2", "--screenshot", file},
                             d_server.display());
        ASSERT_TRUE(demo.waitForExit(kWindowTimeoutMs));
        EXPECT_EQ(demo.exitCode(), 0) << demo.standardError();
        // Mesa may say on the standard error, too, that it cannot hide an extension.
        EXPECT_NE(demo.standardError().find(
                      "tarvik: no off-screen framebuffer with clip control "
                      "(GL_EXT_framebuffer_object, GL_ARB_clip_control); the screenshot is read "
                      "from the window, which holds only what can be seen\n"),
                  std::string::npos)
            << demo.standardError();
        kroXwdImage shot;
        ASSERT_TRUE(readPNG(file, kWidth, kHeight, shot));
        EXPECT_GT(sceneOf(shot).d_coloured, 1000) << describe(sceneOf(shot));
    }
}

// The driver rasterises and interpolates a window's rows from the top and a framebuffer
// object's from the bottom: unless the frame is drawn top-down there, the textured tentacle
// differs by a level here and there.
TEST_F(TarvikRun, AWindowTooTallForTheOffScreenFrameIsRefusedForAScreenshotAndRunsWithout) {
    // The frame's spare rows can make it taller than a renderbuffer may be: the program would
    // then warn of no off-screen framebuffer and read a window that is mostly off the screen.
    kroTempDirectory directory;
    const std::string shot = (directory.path() / "tall.png").string();
    struct Case {
        const char* d_geometry;
        bool d_screenshot;
        int d_status;
    };
    const Case cases[] = {{"120x16320", true, 0}, {"120x16384", true, 2}, {"120x16384", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.d_geometry) + (c.d_screenshot ? " with" : " without") +
                     " a screenshot");
        std::vector<std::string> command = {TARVIK_EXECUTABLE, "-geometry", c.d_geometry,
                                            "--frames", "1"};
        if (c.d_screenshot)
            command.insert(command.end(), {"--screenshot", shot});
        kroChildProcess demo(command, d_server.display());
        ASSERT_TRUE(demo.waitForExit(kWindowTimeoutMs));
        EXPECT_EQ(demo.exitCode(), c.d_status);
        const std::string error = demo.standardError();
        if (c.d_status == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_EQ(error.rfind("tarvik: -geometry: a screenshot of a window of 120x16384 is "
                                  "larger than this driver's off-screen frame (at most ",
                                  0),
                      0u)
                << error;
    }
    // Too tall for ImageMagick's usual limits: the size as the PNG header gives it, big-endian.
    const std::string png = readText(shot);
    ASSERT_GE(png.size(), 24u);
    const auto number = [&png](size_t at) {
        unsigned value = 0;
        for (size_t i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[i]);
        return value;
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(number(16), 120u);
    EXPECT_EQ(number(20), 16320u);
}

TEST_F(TarvikRun, TheOffScreenScreenshotIsTheFrameTheWindowWouldHaveHadByteForByte) {
    for (const char* const preset : {"1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(std::string("preset ") + preset);
        kroTempDirectory directory;
        std::string shots[2];
        for (int i = 0; i < 2; ++i) {
            shots[i] = (directory.path() / (std::to_string(i) + ".png")).string();
            std::vector<std::string> command = {
                TARVIK_EXECUTABLE, "--preset", preset,         "--paused", "--time", "0.75",
                "--frames",        "2",        "--screenshot", shots[i]};
            // The back buffer's picture, as without an off-screen framebuffer.
            if (i == 1)
                command.insert(command.begin(),
                               {"env", "MESA_EXTENSION_OVERRIDE=-GL_EXT_framebuffer_object"});
            kroChildProcess demo(command, d_server.display());
            ASSERT_TRUE(demo.waitForExit(kWindowTimeoutMs));
            ASSERT_EQ(demo.exitCode(), 0) << demo.standardError();
            EXPECT_EQ(demo.standardError().find("no off-screen") == std::string::npos, i == 0)
                << demo.standardError();
        }
        const std::string offscreen = readText(shots[0]);
        EXPECT_FALSE(offscreen.empty());
        EXPECT_TRUE(offscreen == readText(shots[1])) << "the pictures differ";
    }
}

TEST_F(TarvikRun, AStandardOutputThatTakesNothingEndsTheRunWithStatusOneAndTheReason) {
    struct Case {
        const char* d_name;
        std::string d_script;
        std::string d_error;
    };
    const std::string tarvik = "'" + std::string(TARVIK_EXECUTABLE) + "'";
    const Case cases[] = {
        {"full device", "exec " + tarvik + " --frames 2 --screenshot /dev/stdout > /dev/full",
         "tarvik: cannot write /dev/stdout: No space left on device\n"},
        {"help", "exec " + tarvik + " --help > /dev/full",
         "tarvik: cannot write the standard output: No space left on device\n"},
        // Left closed, descriptor 1 goes to the X connection: the picture would go into it and
        // the program hang.
        {"closed", "exec " + tarvik + " --frames 2 --screenshot - >&-",
         "tarvik: cannot write the standard output: Bad file descriptor\n"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_name);
        kroChildProcess shell({"sh", "-c", entry.d_script}, d_server.display());
        ASSERT_TRUE(shell.waitForExit(kWindowTimeoutMs));
        EXPECT_EQ(shell.exitCode(), 1);
        EXPECT_EQ(shell.standardError(), entry.d_error);
    }
}

TEST_F(TarvikRun, AClosedStandardErrorTakesTheWarningsAndTheRunGoesOn) {
    // Left closed, descriptor 2 goes to the X connection: a warning would go into it and the
    // program hang.
    kroTempDirectory directory;
    const std::string shot = (directory.path() / "shot.png").string();
    kroChildProcess shell({"sh", "-c",
                           "TARVIK_THREADS=abc exec '" + std::string(TARVIK_EXECUTABLE) +
                               "' --frames 2 --screenshot '" + shot + "' 2>&-"},
                          d_server.display());
    ASSERT_TRUE(shell.waitForExit(kWindowTimeoutMs));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(readText(shot).substr(1, 3), "PNG");
}

TEST_F(TarvikRun, APipeClosedByItsReaderEndsTheRunAsSigpipeDoesWithoutAWord) {
    // Not "cannot write the standard output: Broken pipe" and status 1: a program in a pipeline
    // ends silently, killed by SIGPIPE (status 141 in the shell).
    kroTempDirectory directory;
    const std::string tarvik = "'" + std::string(TARVIK_EXECUTABLE) + "'";
    // The FIFO is opened for reading and writing, then for writing, then the first is closed:
    // descriptor 4 is a pipe that nobody reads, before the demo starts.
    const std::string noReader =
        "cd '" + directory.path().string() +
        "' && rm -f pipe && mkfifo pipe && exec 3<>pipe 4>pipe 3<&- && exec ";
    for (const std::string& what :
         {std::string("--frames 2 --screenshot -"), std::string("--export -")}) {
        SCOPED_TRACE(what);
        kroChildProcess shell({"sh", "-c", noReader + tarvik + " " + what + " >&4 4>&-"},
                              d_server.display());
        ASSERT_TRUE(shell.waitForExit(kWindowTimeoutMs));
        EXPECT_EQ(shell.signalNumber(), SIGPIPE);
        EXPECT_EQ(shell.standardError(), "");
    }
    // As a user sees it.
    kroChildProcess pipeline(
        {"bash", "-c", tarvik + " --export - | head -c 4; echo \" ${PIPESTATUS[0]}\""},
        d_server.display());
    ASSERT_TRUE(pipeline.waitForExit(kWindowTimeoutMs));
    EXPECT_EQ(pipeline.standardOutput(), "glTF 141\n");
    EXPECT_EQ(pipeline.standardError(), "");
}

TEST_F(TarvikRun, TwoRunsWritingOneScreenshotAtOnceBothSucceedAndLeaveAWholePicture) {
    // Held together where they overlap (kroRenameBarrier): both pictures written, neither
    // renamed yet. A temporary name shared by the runs left a corrupt picture, or a run failing
    // to rename it.
    kroTempDirectory directory;
    const std::string file = (directory.path() / "same.png").string();
    const std::string barrierFile = (directory.path() / "barrier").string();
    {
        std::ofstream barrier(barrierFile, std::ios::binary);
        barrier << std::string(sizeof(pthread_barrier_t), '\0');
    }
    const int fd = open(barrierFile.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    auto* const pBarrier = static_cast<pthread_barrier_t*>(
        mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    close(fd);
    ASSERT_NE(pBarrier, MAP_FAILED);
    for (int pair = 0; pair < 3; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        ASSERT_TRUE(kroInitSharedBarrier(pBarrier, 2));
        std::vector<std::unique_ptr<kroChildProcess>> runs;
        for (const char* preset : {"1", "5"})
            runs.push_back(std::make_unique<kroChildProcess>(
                std::vector<std::string>{
                    "env", std::string("LD_PRELOAD=") + TARVIK_RENAME_BARRIER,
                    "TARVIK_TEST_RENAME_TO=" + file, "TARVIK_TEST_RENAME_BARRIER=" + barrierFile,
                    // A sanitized demo takes the plain library in front of it.
                    "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0", TARVIK_EXECUTABLE,
                    "--preset", preset, "--frames", "2", "--screenshot", file},
                d_server.display()));
        for (const auto& run : runs) {
            ASSERT_TRUE(run->waitForExit(kWindowTimeoutMs)) << "held at the rename for ever";
            EXPECT_EQ(run->exitCode(), 0) << run->standardError();
            EXPECT_EQ(run->standardError(), "");
        }
        pthread_barrier_destroy(pBarrier);
        kroXwdImage shot;
        ASSERT_TRUE(readPNG(file, kWidth, kHeight, shot)) << "not a whole picture";
        const BarInfo bar = barOf(shot, 2);
        EXPECT_TRUE(barShows(bar, kroPresets[0].d_boneLengthRatio) ||
                    barShows(bar, kroPresets[4].d_boneLengthRatio));
        int entries = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory.path())) {
            (void)entry;
            ++entries;
        }
        EXPECT_EQ(entries, 2) << "a temporary file was left";
    }
    munmap(pBarrier, sizeof(pthread_barrier_t));
}

TEST_F(TarvikRun, ScreenshotIsTheLastFrameAsTheWindowShowedIt) {
    kroTempDirectory directory;
    const std::string file = (directory.path() / "out.png").string();
    // The recorder keeps the window's picture after the program has ended, so the window's
    // last frame is compared, not one some time before it.
    kroWindowRecorder recorder(d_server.display());
    ASSERT_TRUE(recorder.ready()) << "no Composite extension, or another window manager";
    const auto demo = startWith({"--preset", "5", "--frames", "30", "--screenshot", file});
    ASSERT_TRUE(recorder.waitForWindow(kWindowTimeoutMs)) << demo->standardError();
    ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs)) << "still running after 30 frames";
    EXPECT_EQ(demo->exitCode(), 0) << demo->standardError();
    EXPECT_EQ(demo->standardOutput(), "");

    kroXwdImage shot;
    ASSERT_TRUE(readPNG(file, kWidth, kHeight, shot)) << "not a PNG file of 640 x 480";
    kroXwdImage window;
    ASSERT_TRUE(recorder.picture(window));
    ASSERT_EQ(window.width(), kWidth);
    ASSERT_EQ(window.height(), kHeight);
    int different = 0;
    std::string first;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const RGB a = shot.at(x, y);
            const RGB b = window.at(x, y);
            if (!near(a, b.d_red, b.d_green, b.d_blue, 0) && different++ == 0)
                first = "first at " + std::to_string(x) + ", " + std::to_string(y);
        }
    EXPECT_EQ(different, 0) << first;

    // Grey around a textured tentacle, with preset 5's bars.
    for (const auto& corner : {std::make_pair(2, 2), std::make_pair(637, 477)})
        EXPECT_TRUE(isBackground(shot.at(corner.first, corner.second)));
    EXPECT_GT(sceneOf(shot).d_coloured, 1000) << describe(sceneOf(shot));
    EXPECT_FALSE(isBackground(shot.at(kWidth / 2, 420)));
    const kroPreset& preset = kroPresets[4];
    EXPECT_TRUE(barShows(barOf(shot, 2), preset.d_boneLengthRatio));
    EXPECT_TRUE(barShows(barOf(shot, 3), preset.d_boneRadiusRatio));
}

TEST_F(TarvikRun, EveryPresetCanBeShownFirst) {
    kroTempDirectory directory;
    for (int number = 1; number <= kroPresetCount; ++number) {
        SCOPED_TRACE("preset " + std::to_string(number));
        const std::string file = (directory.path() / "shot.png").string();
        const auto demo =
            startWith({"--preset", std::to_string(number), "--frames", "2", "--screenshot", file});
        ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs));
        ASSERT_EQ(demo->exitCode(), 0) << demo->standardError();
        kroXwdImage shot;
        ASSERT_TRUE(readPNG(file, kWidth, kHeight, shot));
        const kroPreset& preset = kroPresets[number - 1];
        const double values[4] = {preset.d_baseRadius / 10.0, preset.d_length / 100.0,
                                  preset.d_boneLengthRatio, preset.d_boneRadiusRatio};
        for (int i = 0; i < 4; ++i) {
            const BarInfo bar = barOf(shot, i);
            EXPECT_TRUE(barShows(bar, values[i]))
                << "bar " << i + 1 << ": " << bar.d_bright << " bright and " << bar.d_dark
                << " dark rows for value " << values[i];
        }
    }
}

TEST_F(TarvikRun, AScreenshotThatCannotBeWrittenEndsWithStatusOneAndSaysWhy) {
    kroTempDirectory directory;
    const std::string missing = (directory.path() / "missing").string();
    const std::string fifo = (directory.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string d_file;
        std::string d_error; // after "tarvik: cannot write "
    };
    const Case cases[] = {
        {missing + "/out.png", missing + "/out.png: No such file or directory\n"},
        // A full disk in the system's words, not libpng's "Write Error".
        {"/dev/full", "/dev/full: No space left on device\n"},
        // A pipe nobody reads hung the program for good.
        {fifo, fifo + ": no process opened the pipe for reading within 3000 ms\n"},
        // A name cannot fake a line of its own or drive the terminal.
        {missing + "/a\ntarvik: \x1b[1mfine",
         missing + "/a\\ntarvik: \\e[1mfine: No such file or directory\n"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_file);
        const auto demo = startWith({"--frames", "2", "--screenshot", entry.d_file});
        ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs));
        EXPECT_EQ(demo->exitCode(), 1);
        EXPECT_EQ(demo->standardError(), "tarvik: cannot write " + entry.d_error);
    }
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
}

TEST_F(TarvikRun, AScreenshotToTheStandardOutputKeepsWhatTheShellWroteThereBefore) {
    // Reopened, /dev/stdout started at the beginning of a file opened with >> and truncated the
    // file a shell group writes to; "-" names the standard output too.
    kroTempDirectory directory;
    const std::string log = (directory.path() / "log").string();
    const std::string group = (directory.path() / "group").string();
    const std::string tarvik = TARVIK_EXECUTABLE;
    for (const char* name : {"/dev/stdout", "-"}) {
        SCOPED_TRACE(name);
        const std::string run = "'" + tarvik + "' --frames 2 --screenshot " + name;
        const std::string script = "printf 'log\\n' > '" + log + "' && " + run + " >> '" + log +
                                   "' && { echo header; " + run + "; echo trailer; } > '" + group +
                                   "'";
        kroChildProcess shell({"sh", "-c", script}, d_server.display());
        ASSERT_TRUE(shell.waitForExit(2 * kWindowTimeoutMs));
        EXPECT_EQ(shell.exitCode(), 0) << shell.standardError();
        const std::string png = "\x89PNG\r\n\x1a\n";
        std::ifstream logFile(log, std::ios::binary);
        const std::string logged((std::istreambuf_iterator<char>(logFile)), {});
        EXPECT_EQ(logged.substr(0, 4 + png.size()), "log\n" + png);
        std::ifstream groupFile(group, std::ios::binary);
        const std::string grouped((std::istreambuf_iterator<char>(groupFile)), {});
        EXPECT_EQ(grouped.substr(0, 7 + png.size()), "header\n" + png);
        ASSERT_GT(grouped.size(), 8u);
        EXPECT_EQ(grouped.substr(grouped.size() - 8), "trailer\n");
        // What lies between is the whole picture.
        const std::string picture = (directory.path() / "picture.png").string();
        std::ofstream(picture, std::ios::binary) << logged.substr(4);
        kroXwdImage shot;
        EXPECT_TRUE(readPNG(picture, kWidth, kHeight, shot));
    }
}

TEST_F(TarvikRun, AScreenshotThroughALinkToStandardOutputGoesThereAndLeavesTheLink) {
    // As --screenshot /dev/stdout does (a link to /proc/self/fd/1), in a directory of the test's
    // own: renaming a finished file over the name would replace the link, and as root
    // /dev/stdout itself.
    kroTempDirectory directory;
    const std::string link = (directory.path() / "stdout.png").string();
    fs::create_symlink("/proc/self/fd/1", link);
    // Paused at time 0, so that the wave cannot reach the corner looked at below.
    const auto demo = startWith({"--paused", "--frames", "2", "--screenshot", link});
    ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs));
    EXPECT_EQ(demo->exitCode(), 0) << demo->standardError();
    EXPECT_TRUE(fs::is_symlink(link));
    const std::string output = demo->standardOutput();
    const std::string file = (directory.path() / "output.png").string();
    std::FILE* const copy = std::fopen(file.c_str(), "wb");
    ASSERT_NE(copy, nullptr);
    std::fwrite(output.data(), 1, output.size(), copy);
    std::fclose(copy);
    kroXwdImage shot;
    ASSERT_TRUE(readPNG(file, kWidth, kHeight, shot)) << output.size() << " bytes on the output";
    EXPECT_TRUE(isBackground(shot.at(2, 2)));
}

TEST_F(TarvikRun, ScreenshotScriptNamesThePictureTheDemoWrote) {
    // scripts/run.sh without a display passes its options on to it: a --screenshot of the
    // user's comes after the script's own and is the file written.
    kroTempDirectory directory;
    const std::string scriptOutput = (directory.path() / "script.png").string();
    const std::string userOutput = (directory.path() / "user.png").string();
    const std::string script = std::string(TARVIK_SOURCE_DIR) + "/scripts/screenshot.sh";
    struct Case {
        std::vector<std::string> d_options;
        std::string d_written;
    };
    const Case cases[] = {
        {{"--preset", "2"}, scriptOutput},
        {{"--screenshot", userOutput}, userOutput},
        {{"--screenshot=" + userOutput, "--preset=3"}, userOutput},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_options.front());
        std::vector<std::string> arguments{"bash", script, TARVIK_EXECUTABLE, scriptOutput, "2"};
        arguments.insert(arguments.end(), entry.d_options.begin(), entry.d_options.end());
        kroChildProcess run(arguments, d_server.display());
        ASSERT_TRUE(run.waitForExit(kWindowTimeoutMs)) << run.standardError();
        EXPECT_EQ(run.exitCode(), 0) << run.standardError();
        EXPECT_EQ(run.standardOutput(), entry.d_written + "\n");
        kroXwdImage shot;
        EXPECT_TRUE(readPNG(entry.d_written, kWidth, kHeight, shot));
        fs::remove(scriptOutput);
        fs::remove(userOutput);
    }
}

TEST_F(TarvikRun, FramesStayWithinTheCap) {
    // An upper bound only: N frames at a cap of C a second take at least (N − 1) / C seconds
    // (counted here from the start of the process, which only adds to it), however slow the
    // machine. The first case is the default on a display without swap control (Xvfb).
    struct Case {
        std::vector<std::string> d_options;
        int d_frames;
        double d_highestRate;
    };
    const Case cases[] = {
        {{}, 132, 66.0},
        {{"--fps", "30"}, 66, 33.0},
    };
    for (const Case& entry : cases) {
        std::vector<std::string> options = entry.d_options;
        options.push_back("--frames");
        options.push_back(std::to_string(entry.d_frames));
        SCOPED_TRACE(entry.d_options.empty() ? "default" : entry.d_options.back());
        const auto start = std::chrono::steady_clock::now();
        const auto demo = startWith(options);
        ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs + 10000));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(demo->exitCode(), 0) << demo->standardError();
        EXPECT_LE(entry.d_frames / seconds, entry.d_highestRate)
            << entry.d_frames << " frames in " << seconds << " s";
    }
}

// Pixels that differ between two pictures of one size, within columns x0 to x1 (exclusive).
int differingPixels(const kroXwdImage& a, const kroXwdImage& b, int x0, int x1) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = x0; x < x1; ++x) {
            const RGB p = a.at(x, y);
            count += !near(b.at(x, y), p.d_red, p.d_green, p.d_blue, 0);
        }
    return count;
}

TEST_F(TarvikRun, APoseAtASetTimeIsTheSameWhateverTheFramesAndTheClock) {
    kroTempDirectory directory;
    struct Case {
        const char* d_name;
        std::vector<std::string> d_options;
    };
    const Case cases[] = {
        {"paused at 0.75 s, one frame", {"--paused", "--time", "0.75", "--frames", "1"}},
        {"paused at 0.75 s, six frames", {"--paused", "--time=0.75", "--frames", "6"}},
        {"running from 0.75 s, its first frame", {"--time", "0.75", "--frames", "1"}},
        {"paused at 0 s", {"--paused", "--frames", "1"}},
    };
    std::vector<kroXwdImage> shots;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        const std::string file = directory.file("shot.png");
        std::vector<std::string> options = c.d_options;
        options.insert(options.end(), {"--screenshot", file});
        const auto demo = startWith(options);
        ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs)) << "still running";
        ASSERT_EQ(demo->exitCode(), 0) << demo->standardError();
        kroXwdImage shot;
        ASSERT_TRUE(readPNG(file, kWidth, kHeight, shot));
        shots.push_back(shot);
    }
    EXPECT_GT(sceneOf(shots[0]).d_coloured, 1000);
    EXPECT_EQ(differingPixels(shots[0], shots[1], 0, kWidth), 0) << "paused, the frames agree";
    EXPECT_EQ(differingPixels(shots[0], shots[2], 0, kWidth), 0) << "the first frame is at T";
    EXPECT_GT(differingPixels(shots[0], shots[3], 150, kWidth), 500) << "0.75 s is another pose";
}

TEST_F(TarvikRun, SpaceStopsTheWaveAndTheTurnTogetherAndTheStepKeysMoveOneFrameEitherWay) {
    const auto demo = start();
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    ASSERT_TRUE(waitForTentacle(window, image));
    press(window, "space");
    // Two pictures in a row that agree: the frames drawn before the key have been shown.
    kroXwdImage still;
    bool first = true;
    ASSERT_TRUE(waitForPicture(
        window,
        [&still, &first](const kroXwdImage& shot) {
            const bool same = !first && differingPixels(still, shot, 0, shot.width()) == 0;
            still = shot;
            first = false;
            return same;
        },
        image))
        << "the picture goes on changing";
    // The texture off and on again makes the demo draw new frames, some time later: neither the
    // wave nor the turn has moved meanwhile, so the last of them is the still picture exactly.
    press(window, "t");
    ASSERT_TRUE(waitForPicture(
        window,
        [&still](const kroXwdImage& shot) { return differingPixels(still, shot, 0, kWidth) > 0; },
        image))
        << "the texture stays on";
    press(window, "t");
    EXPECT_TRUE(waitForPicture(
        window,
        [&still](const kroXwdImage& shot) { return differingPixels(still, shot, 0, kWidth) == 0; },
        image))
        << differingPixels(still, image, 0, kWidth) << " pixels moved while paused";

    press(window, "period");
    EXPECT_TRUE(waitForPicture(
        window,
        [&still](const kroXwdImage& shot) {
            return differingPixels(still, shot, 150, kWidth) > 20;
        },
        image))
        << "a frame on";
    press(window, "comma");
    // Back where it stood: the bend exactly, the turn to within a float's last bit.
    EXPECT_TRUE(waitForPicture(
        window,
        [&still](const kroXwdImage& shot) { return differingPixels(still, shot, 0, kWidth) <= 10; },
        image))
        << differingPixels(still, image, 0, kWidth) << " pixels differ a frame back";
    press(window, "space");
    EXPECT_TRUE(waitForPicture(
        window,
        [&still](const kroXwdImage& shot) {
            return differingPixels(still, shot, 150, kWidth) > 500;
        },
        image))
        << "going on";
    expectEscapeEndsWithStatusZero(*demo, window);
}

// The legend strip stands left of the bars: x from 0.25 to 0.45 and y from 2.5 to 6 of the
// overlay's 10 units, the map's 0 (or bone 1) at the bottom.
bool legendShows(const kroXwdImage& image, const kroColourMap::RGB& bottom,
                 const kroColourMap::RGB& top) {
    const int x = static_cast<int>(0.35 * image.width() / 10.0);
    const auto rowOf = [&image](double units) {
        return image.height() - 1 - static_cast<int>(units * image.height() / 10.0);
    };
    const auto matches = [](const RGB& pixel, const kroColourMap::RGB& colour) {
        return near(pixel, static_cast<int>(colour.d_red * 255.0f + 0.5f),
                    static_cast<int>(colour.d_green * 255.0f + 0.5f),
                    static_cast<int>(colour.d_blue * 255.0f + 0.5f), 6);
    };
    return matches(image.at(x, rowOf(2.55)), bottom) && matches(image.at(x, rowOf(5.95)), top);
}

TEST_F(TarvikRun, GShowsTheWeightsWithTheirLegendAndCyclesBackToTheTexture) {
    const auto demo = startWith({"--paused", "--time", "0.5"});
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage textured;
    ASSERT_TRUE(waitForTentacle(window, textured));
    constexpr int bones = kroPresets[0].d_numBones;
    kroXwdImage image;
    press(window, "g");
    // Every bone: bone 1's colour at the bottom, the last bone's at the top.
    EXPECT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) {
            return legendShows(shot, kroColourMap::bone(0), kroColourMap::bone(bones - 1));
        },
        image))
        << "every bone's legend";
    EXPECT_GT(differingPixels(textured, image, 150, kWidth), 1000)
        << "the colours replace the texture";
    for (int bone = 0; bone < bones; ++bone) {
        SCOPED_TRACE("bone " + std::to_string(bone + 1));
        press(window, bone % 2 == 0 ? "G" : "g");
        EXPECT_TRUE(waitForPicture(
            window,
            [](const kroXwdImage& shot) {
                return legendShows(shot, kroColourMap::viridis(0.05f / 3.5f),
                                   kroColourMap::viridis(3.45f / 3.5f));
            },
            image));
    }
    press(window, "g");
    EXPECT_TRUE(waitForPicture(
        window,
        [&textured](const kroXwdImage& shot) {
            return differingPixels(textured, shot, 0, kWidth) == 0;
        },
        image))
        << "off again: the textured picture, without a legend";
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, PanelOpenKeepsPresetOneWhollyInViewBesideItOverAWholeWave) {
    const auto demo = startWith({"--panel"});
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    kroXwdImage image;
    ASSERT_TRUE(waitForPicture(window, panelShown, image));
    // The part beside the panel: the window less the panel and its margins.
    const int part = kWidth - kroPanel::kSpace;
    const auto isTentacle = [](const kroXwdImage& shot, int x, int y) {
        // The bars stand below and left of the tentacle's base.
        const bool bars = x >= 60 && x < 115 && y >= 380 && y < 436;
        return !bars && !isBackground(shot.at(x, y));
    };
    const auto start = std::chrono::steady_clock::now();
    int shots = 0;
    // A whole wave is 1 / 0.333 s.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(3200)) {
        ASSERT_TRUE(kroXTools::screenshot(d_server.display(), window, image));
        ++shots;
        int inside = 0;
        int onEdge = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < part; ++x) {
                if (!isTentacle(image, x, y))
                    continue;
                ++inside;
                onEdge += x < 3 || x >= part - 3 || y < 3 || y >= kHeight - 3;
            }
        EXPECT_GT(inside, 300) << "shot " << shots;
        EXPECT_EQ(onEdge, 0) << "shot " << shots << ": the tentacle reaches the part's edge";
        for (int y = 0; y < kHeight; y += 4)
            for (int x = part; x < panelLeft(image); ++x)
                ASSERT_TRUE(isBackground(image.at(x, y))) << "nothing under the panel's margin";
    }
    EXPECT_GT(shots, 10);
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, AScreenshotWithThePanelOpenIsTheWholeWindowPanelIncluded) {
    kroTempDirectory directory;
    const std::string file = directory.file("panel.png");
    const auto demo = startWith({"--panel", "--frames", "3", "--screenshot", file});
    ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs)) << "still running";
    ASSERT_EQ(demo->exitCode(), 0) << demo->standardError();
    kroXwdImage shot;
    ASSERT_TRUE(readPNG(file, kWidth, kHeight, shot)) << "not a PNG file of 640 x 480";
    EXPECT_TRUE(panelShown(shot));
    EXPECT_GT(sceneOf(shot, 120, panelLeft(shot)).d_coloured, 300) << "the tentacle beside it";
    EXPECT_TRUE(barShows(barOf(shot, 0), 0.1));
}

TEST_F(TarvikRun, APanelInAWindowTooNarrowForBothTakesItAndSaysSoAndHidingItGivesTheViewBack) {
    const auto demo = startWith({"-geometry", "300x200", "--panel"});
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    const auto covered = [](const kroXwdImage& shot) {
        if (shot.width() != 300 || shot.height() != 200)
            return false;
        int panel = 0;
        int text = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const RGB pixel = shot.at(x, y);
                panel += isPanelBackground(pixel);
                // The message at the top, in the panel's white letters.
                text += y < 80 && pixel.d_red > 200 && pixel.d_green > 200 && pixel.d_blue > 200;
            }
        return panel > shot.width() * shot.height() / 2 && text > 150;
    };
    kroXwdImage image;
    EXPECT_TRUE(waitForPicture(window, covered, image)) << "the panel does not cover the window";
    press(window, "h");
    EXPECT_TRUE(waitForPicture(
        window,
        [](const kroXwdImage& shot) {
            return panelBackgroundPixels(shot) == 0 && sceneOf(shot, 0).d_coloured > 100;
        },
        image))
        << "the view is not back";
    expectEscapeEndsWithStatusZero(*demo, window);
}

TEST_F(TarvikRun, HomeFramesATentacleThatReachesOutOfTheView) {
    const auto demo = startWith({"--preset", "2", "--paused", "--time", "0.9"});
    const unsigned long window = mainWindow();
    ASSERT_NE(window, 0u) << demo->standardError();
    struct Extent {
        int d_onEdge = 0;
        int d_top = kHeight;
        int d_bottom = -1;
    };
    const auto extentOf = [](const kroXwdImage& shot) {
        Extent extent;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const bool bars = x >= 60 && x < 115 && y >= 380 && y < 436;
                if (bars || isBackground(shot.at(x, y)))
                    continue;
                extent.d_onEdge +=
                    x < 2 || x >= shot.width() - 2 || y < 2 || y >= shot.height() - 2;
                extent.d_top = std::min(extent.d_top, y);
                extent.d_bottom = std::max(extent.d_bottom, y);
            }
        return extent;
    };
    kroXwdImage image;
    ASSERT_TRUE(waitForPicture(
        window, [&extentOf](const kroXwdImage& shot) { return extentOf(shot).d_onEdge > 0; },
        image))
        << "a pose that reaches out of the view";
    press(window, "Home");
    EXPECT_TRUE(waitForPicture(
        window,
        [&extentOf](const kroXwdImage& shot) {
            const Extent extent = extentOf(shot);
            return extent.d_onEdge == 0 && extent.d_bottom - extent.d_top > kHeight / 2;
        },
        image))
        << "framed: " << extentOf(image).d_onEdge << " pixels on the edge, rows "
        << extentOf(image).d_top << " to " << extentOf(image).d_bottom;
    expectEscapeEndsWithStatusZero(*demo, window);
}
} // namespace

// The compare view: both halves of the window show the pose, linear blend on the left and dual
// quaternions on the right, each labelled; the bars once, at the left. At rest (time 0, the wave
// at 0) both methods give the rest positions, so the halves are one picture apart from the
// labels and the bars. Twisted, they part: the left half pinches where the right stays round.
TEST_F(TarvikRun, CompareViewShowsThePoseByEachMethodSideBySide) {
    kroTempDirectory directory;
    const auto shotOf = [&](std::vector<std::string> options, kroXwdImage& shot) {
        const std::string file = (directory.path() / "shot.png").string();
        options.insert(options.end(), {"--paused", "--frames", "2", "--screenshot", file});
        const auto demo = startWith(options);
        ASSERT_TRUE(demo->waitForExit(kWindowTimeoutMs));
        ASSERT_EQ(demo->exitCode(), 0) << demo->standardError();
        ASSERT_TRUE(readPNG(file, kWidth, kHeight, shot));
    };
    constexpr int kHalf = kWidth / 2;
    // The labels' band at the top, and the bars' box (x 1 to 1.7, y 1 to 2 of 10) with a margin.
    const auto labelOrBars = [](int x, int y) {
        return y < 40 || (x >= 56 && x < 118 && y >= 376 && y < 440);
    };
    // Pixels of the left half unlike the same pixel of the right half by more than a level: the
    // rasteriser places its samples in window coordinates, and the right half's lie 320 pixels
    // further, where the sums round a few shades the other way.
    const auto halvesDiffer = [&](const kroXwdImage& shot) {
        int different = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kHalf; ++x) {
                const RGB right = shot.at(x + kHalf, y);
                if (!labelOrBars(x, y) &&
                    !near(shot.at(x, y), right.d_red, right.d_green, right.d_blue, 1))
                    ++different;
            }
        return different;
    };
    // White text in the band over each half.
    const auto labelled = [&](const kroXwdImage& shot, int x0) {
        int white = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = x0; x < x0 + kHalf; ++x)
                white += near(shot.at(x, y), 255, 255, 255, 2);
        return white;
    };

    kroXwdImage rest;
    ASSERT_NO_FATAL_FAILURE(shotOf({"--compare", "--time", "0"}, rest));
    EXPECT_EQ(halvesDiffer(rest), 0);
    EXPECT_GT(sceneOf(rest, 0, kHalf).d_coloured, 500) << describe(sceneOf(rest, 0, kHalf));
    EXPECT_GT(labelled(rest, 0), 20);
    EXPECT_GT(labelled(rest, kHalf), 20);
    // The two labels differ ("linear blend", "dual quaternion").
    EXPECT_NE(labelled(rest, 0), labelled(rest, kHalf));
    EXPECT_TRUE(barShows(barOf(rest, 2), kroPresets[0].d_boneLengthRatio));

    kroXwdImage twisted;
    ASSERT_NO_FATAL_FAILURE(shotOf({"--compare", "--twist", "170", "--time", "0.75"}, twisted));
    EXPECT_GT(halvesDiffer(twisted), 200);
    // The compare view shows both whatever the method.
    kroXwdImage named;
    ASSERT_NO_FATAL_FAILURE(shotOf(
        {"--method", "dual-quaternion", "--compare", "--twist", "170", "--time", "0.75"}, named));
    int unlike = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const RGB b = named.at(x, y);
            unlike += !near(twisted.at(x, y), b.d_red, b.d_green, b.d_blue, 0);
        }
    EXPECT_EQ(unlike, 0);
    // Without the compare view, the method named is the whole window's: its right half.
    kroXwdImage single;
    ASSERT_NO_FATAL_FAILURE(
        shotOf({"--method", "dual-quaternion", "--twist", "170", "--time", "0.75"}, single));
    EXPECT_GT(sceneOf(single).d_coloured, 1000) << describe(sceneOf(single));
}
