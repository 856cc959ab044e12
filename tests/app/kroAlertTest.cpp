// The alert shown and answered as a user answers it: keys and clicks from the X tools while Go
// waits, the buttons found in a picture of the window.

#include "app/kroAlert.h"

#include "tests/app/kroAlertPicture.h"
#include "tests/app/kroXTools.h"
#include "tests/app/kroXvfbServer.h"
#include "tests/app/kroXwdImage.h"
#include "tests/support/kroGLTestContext.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr int kWindowTimeoutMs = 15000;

// Clicks land wherever the pointer is, so the alert gets a display of its own, unless GLUT is
// already connected (all tests in one process), where it stays with GLUT's display and the
// test context's hidden window. The server lives as long as the process, as GLUT's connection
// to it does.
std::string alertDisplay() {
    if (!glutGet(GLUT_INIT_STATE)) {
        static kroXvfbServer server;
        setenv("DISPLAY", server.display().c_str(), 1);
    }
    kroGLTestContext::ensure();
    return std::getenv("DISPLAY");
}

using kroAlertPicture::buttonRow;
using kroAlertPicture::ButtonRun;
using kroAlertPicture::buttonsOf;

// Plays the user on another thread while the test's thread is inside Go: acts once the window
// shows its buttons, two pictures in a row alike.
class kroAlertUser {
public:
    kroAlertUser(const std::string& display, const std::string& title, size_t buttons,
                 std::function<void(const std::string&, unsigned long, const kroXwdImage&)> act)
        : d_thread([this, display, title, buttons, act] {
              const unsigned long window =
                  kroXTools::findWindow(display, "^" + title + "$", kWindowTimeoutMs);
              // Nobody else can answer: a missing window would leave the test waiting forever.
              if (window == 0) {
                  std::fprintf(stderr, "no alert window named %s appeared\n", title.c_str());
                  std::_Exit(1);
              }
              // Wait for a picture with all the buttons: the window is mapped before it is drawn.
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (std::chrono::steady_clock::now() < deadline &&
                     (!kroXTools::screenshot(display, window, d_image) ||
                      buttonsOf(d_image).size() != buttons))
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              d_name = kroXTools::windowName(display, window);
              act(display, window, d_image);
          }) {}
    ~kroAlertUser() {
        if (d_thread.joinable())
            d_thread.join();
    }
    // After finish: what the user saw.
    void finish() { d_thread.join(); }
    const kroXwdImage& image() const { return d_image; }
    const std::string& name() const { return d_name; }

private:
    kroXwdImage d_image;
    std::string d_name;
    std::thread d_thread;
};

void press(const std::string& display, unsigned long window, const std::string& key) {
    kroXTools::sendKeys(display, window, key);
}

void click(const std::string& display, unsigned long window, const kroXwdImage& image, int button) {
    const std::vector<ButtonRun> runs = buttonsOf(image);
    if (button >= static_cast<int>(runs.size()))
        return;
    const int x = (runs[button].d_left + runs[button].d_right) / 2;
    kroXTools::run(display, "xdotool mousemove --window " + std::to_string(window) + " " +
                                std::to_string(x) + " " + std::to_string(buttonRow(image)) +
                                " click 1");
}

TEST(kroAlert, GoReturnsTheButtonChosenByKeyOrClick) {
    struct Case {
        const char* d_what;
        std::function<void(const std::string&, unsigned long, const kroXwdImage&)> d_act;
        int d_expected;
    };
    const Case cases[] = {
        {"Enter chooses the last button",
         [](const std::string& d, unsigned long w, const kroXwdImage&) { press(d, w, "Return"); },
         2},
        {"Space chooses the last button",
         [](const std::string& d, unsigned long w, const kroXwdImage&) { press(d, w, "space"); },
         2},
        {"Escape chooses the first button",
         [](const std::string& d, unsigned long w, const kroXwdImage&) { press(d, w, "Escape"); },
         0},
        {"other keys choose nothing",
         [](const std::string& d, unsigned long w, const kroXwdImage&) {
             press(d, w, "a 2 Tab");
             press(d, w, "Escape");
         },
         0},
        {"a click on the middle button",
         [](const std::string& d, unsigned long w, const kroXwdImage& i) { click(d, w, i, 1); }, 1},
        {"a click on the first button",
         [](const std::string& d, unsigned long w, const kroXwdImage& i) { click(d, w, i, 0); }, 0},
    };
    const std::string display = alertDisplay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_what);
        kroAlert alert("Three buttons", "Choose one", "One", "Two", "Three");
        kroAlertUser user(display, "Three buttons", 3, c.d_act);
        EXPECT_EQ(alert.Go(), c.d_expected);
        user.finish();
        EXPECT_EQ(buttonsOf(user.image()).size(), 3u);
    }
}

TEST(kroAlert, GoWritesTheTextToStandardErrorAndNamesAnUntitledWindowAfterIt) {
    const std::string display = alertDisplay();
    kroAlert alert("", "Missing...tentacle.tga", "OK");
    kroAlertUser user(
        display, "Missing\\.\\.\\.tentacle\\.tga", 1,
        [](const std::string& d, unsigned long w, const kroXwdImage&) { press(d, w, "Return"); });
    ::testing::internal::CaptureStderr();
    const int chosen = alert.Go();
    const std::string written = ::testing::internal::GetCapturedStderr();
    user.finish();
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(written, "Missing...tentacle.tga\n");
    EXPECT_EQ(user.name(), "Missing...tentacle.tga");
    EXPECT_EQ(buttonsOf(user.image()).size(), 1u);
}

TEST(kroAlert, ButtonWidthFollowsTheWidthMode) {
    struct Case {
        kroButtonWidth d_mode;
        bool d_shortOnesEqualTheLongOne;
    };
    const Case cases[] = {
        {kroWidthAsUsual, false}, {kroWidthFromWidest, true}, {kroWidthFromLabel, false}};
    const std::string display = alertDisplay();
    std::vector<int> shortWidths;
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.d_mode));
        kroAlert alert("Widths", "Sizes", "A", "A much longer label", "A", c.d_mode);
        kroAlertUser user(display, "Widths", 3,
                          [](const std::string& d, unsigned long w, const kroXwdImage&) {
                              press(d, w, "Escape");
                          });
        alert.Go();
        user.finish();
        const std::vector<ButtonRun> runs = buttonsOf(user.image());
        ASSERT_EQ(runs.size(), 3u);
        const auto width = [&runs](int i) { return runs[i].d_right - runs[i].d_left + 1; };
        EXPECT_EQ(width(0), width(2));
        EXPECT_EQ(width(0) == width(1), c.d_shortOnesEqualTheLongOne);
        EXPECT_LT(runs[0].d_right, runs[1].d_left);
        EXPECT_LT(runs[1].d_right, runs[2].d_left);
        shortWidths.push_back(width(0));
    }
    // The usual width is a minimum that a one-letter label does not reach.
    EXPECT_GT(shortWidths[0], shortWidths[2]);
}

TEST(kroAlert, GoMakesTheWindowThatWasCurrentCurrentAgain) {
    const std::string display = alertDisplay();
    const auto answer = [](const std::string& d, unsigned long w, const kroXwdImage&) {
        press(d, w, "Return");
    };
    const int window = glutCreateWindow("current");
    glutDisplayFunc([] {});
    glutHideWindow();
    kroAlert alert("Second", "Second", "OK");
    kroAlertUser user(display, "Second", 1, answer);
    alert.Go();
    user.finish();
    EXPECT_EQ(glutGetWindow(), window);
    glutDestroyWindow(window);
}

TEST(kroAlert, MissingTextOrButtonIsAProgrammingError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kroAlert("", nullptr, "OK"), "text != 0");
    EXPECT_DEATH(kroAlert("", "text", nullptr), "button0Label != 0");
    EXPECT_DEATH(kroAlert("", "text", "OK", nullptr, "Cancel"),
                 "button1Label != 0 \\|\\| button2Label == 0");
}
} // namespace

namespace {
TEST(kroAlert, GoInitialisesGlutWhenNobodyHas) {
    // A child process of its own, so that no test before has initialised GLUT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = 1;
            {
                kroXvfbServer server;
                setenv("DISPLAY", server.display().c_str(), 1);
                kroAlert alert("Alone", "Alone", "OK");
                kroAlertUser user(server.display(), "Alone", 1,
                                  [](const std::string& d, unsigned long w, const kroXwdImage&) {
                                      press(d, w, "Return");
                                  });
                code = alert.Go() == 0 && glutGet(GLUT_INIT_STATE) ? 0 : 1;
            }
            // Without exit's clean-up: GLUT's would talk to the server just stopped, and the GL
            // driver unloaded itself with the only window, so the leak checker could no longer
            // tell its leftovers from the program's by library name.
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "Alone");
}
} // namespace
