// The built demo, run as a user runs it: its own process on a display of its own, found by its
// title, driven with key presses, judged by the pixels of its window.

#include "tests/app/kroAlertPicture.h"
#include "tests/app/kroChildProcess.h"
#include "tests/app/kroXTools.h"
#include "tests/app/kroXvfbServer.h"
#include "tests/app/kroXwdImage.h"
#include "tests/support/kroTempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
const char* const kTitlePattern = "^Tarvik - Just another bone demo\\.\\.\\.$";
const char* const kAlertPattern = "^Missing\\.\\.\\.tentacle\\.tga$";
constexpr int kWindowTimeoutMs = 15000;
constexpr int kPictureTimeoutMs = 8000;
constexpr int kExitTimeoutMs = 5000;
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

SceneInfo sceneOf(const kroXwdImage& image) {
    SceneInfo scene;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 150; x < image.width(); ++x) {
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
    const bool drawn = waitForPicture(
        window, [](const kroXwdImage& shot) { return sceneOf(shot).d_coloured > 1000; }, image);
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
        const double* values = entry.d_values;
        const auto demo = start();
        const unsigned long window = mainWindow();
        ASSERT_NE(window, 0u) << demo->standardError();
        press(window, entry.d_keys);
        kroXwdImage image;
        const bool shown = waitForPicture(
            window,
            [values](const kroXwdImage& shot) {
                for (int i = 0; i < 4; ++i)
                    if (!barShows(barOf(shot, i), values[i]))
                        return false;
                return true;
            },
            image);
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
    // The working directory holds a texture, but only the executable's directory counts.
    kroTempDirectory programDirectory;
    kroTempDirectory workingDirectory;
    fs::copy_file(TARVIK_EXECUTABLE, programDirectory.path() / "tarvik");
    fs::copy_file(TARVIK_TEXTURE_FILE, workingDirectory.path() / "tentacle.tga");

    const auto demo =
        start((programDirectory.path() / "tarvik").string(), workingDirectory.path().string());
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
    EXPECT_TRUE(waitForPicture(
        window, [](const kroXwdImage& shot) { return sceneOf(shot).d_coloured > 1000; }, image))
        << describe(sceneOf(image));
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
                EXPECT_TRUE(waitForPicture(
                    window, [](const kroXwdImage& shot) { return sceneOf(shot).d_coloured > 1000; },
                    image))
                    << describe(sceneOf(image));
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
} // namespace
