/*
 * Drives and inspects X windows by building a shell command for each request and passing it to
 * run(), which hands back what the command printed. Queries parse that text, while the input and
 * resize functions drop it. Exit statuses are not looked at, so a command that fails shows up only
 * as empty or incomplete output. No state is kept between calls: the display is named in each.
 */
#include "tests/app/kroXTools.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {
constexpr const char* kTimeout = "timeout 10 ";
}

// The command goes to the shell as it stands, so callers do their own quoting. DISPLAY, the time
// limit and the redirection are attached to the text's two ends, so it has to be one simple
// command for all three to apply to it. An empty result also stands for a pipe that could not be
// opened.
std::string kroXTools::run(const std::string& display, const std::string& command) {
    const std::string line = "DISPLAY=" + display + " " + kTimeout + command + " 2>/dev/null";
    std::string output;
    FILE* pPipe = popen(line.c_str(), "r");
    if (pPipe == nullptr)
        return output;
    char buffer[65536];
    size_t count;
    // Appending by count keeps zero bytes, which the binary dump read by screenshot() may contain.
    while ((count = fread(buffer, 1, sizeof buffer, pPipe)) > 0)
        output.append(buffer, count);
    pclose(pPipe);
    return output;
}

unsigned long kroXTools::findWindow(const std::string& display, const std::string& pattern,
                                    int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The search comes before the deadline check, so even a timeout of 0 gets one try. Single
        // quotes keep the shell off the pattern, which therefore cannot hold one itself.
        const std::string found = run(display, "xdotool search --name '" + pattern + "'");
        if (!found.empty())
            return std::stoul(found);
        if (std::chrono::steady_clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string kroXTools::windowName(const std::string& display, unsigned long window) {
    std::string name = run(display, "xdotool getwindowname " + std::to_string(window));
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

bool kroXTools::geometry(const std::string& display, unsigned long window, Geometry& geometry) {
    // Lines of NAME=value: WINDOW, X, Y, WIDTH, HEIGHT, SCREEN.
    std::istringstream lines(
        run(display, "xdotool getwindowgeometry --shell " + std::to_string(window)));
    // Counts the wanted lines, so WINDOW and SCREEN do not add to it. On false, some fields may
    // already have been overwritten.
    int found = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        int* const pValue = name == "X"        ? &geometry.d_x
                            : name == "Y"      ? &geometry.d_y
                            : name == "WIDTH"  ? &geometry.d_width
                            : name == "HEIGHT" ? &geometry.d_height
                                               : nullptr;
        if (pValue != nullptr) {
            *pValue = std::atoi(line.c_str() + equals + 1);
            ++found;
        }
    }
    return found == 4;
}

// The keys are left unquoted so that the shell splits "a Return" into two arguments.
void kroXTools::sendKeys(const std::string& display, unsigned long window,
                         const std::string& keys) {
    run(display, "xdotool key --delay 1 --window " + std::to_string(window) + " " + keys);
}

void kroXTools::movePointer(const std::string& display, unsigned long window, int x, int y) {
    run(display, "xdotool mousemove --sync --window " + std::to_string(window) + " " +
                     std::to_string(x) + " " + std::to_string(y));
}

void kroXTools::pressButton(const std::string& display, int button) {
    run(display, "xdotool mousedown " + std::to_string(button));
}

void kroXTools::releaseButton(const std::string& display, int button) {
    run(display, "xdotool mouseup " + std::to_string(button));
}

void kroXTools::clickButton(const std::string& display, int button, int times) {
    // One xdotool command line with a click command per click, so the notches arrive in order.
    std::string command = "xdotool";
    // Button 4 twice gives "xdotool click 4 click 4".
    for (int i = 0; i < times; ++i)
        command += " click " + std::to_string(button);
    run(display, command);
}

void kroXTools::resizeWindow(const std::string& display, unsigned long window, int width,
                             int height) {
    run(display, "xdotool windowsize --sync " + std::to_string(window) + " " +
                     std::to_string(width) + " " + std::to_string(height));
}

// A failed xwd hands read() an empty string, so the result is whatever read() makes of that.
bool kroXTools::screenshot(const std::string& display, unsigned long window, kroXwdImage& image) {
    return image.read(run(display, "xwd -silent -id " + std::to_string(window)));
}
