#ifndef KRO_X_TOOLS_H
#define KRO_X_TOOLS_H

#include "tests/app/kroXwdImage.h"

#include <string>

// What a user does to a window, done with the X tools (xdotool, xwd) on a given display. Every
// command is bounded by a timeout, so a stuck tool cannot stall the suite.
namespace kroXTools {
// Standard output of a shell command run with DISPLAY set; standard error is discarded.
std::string run(const std::string& display, const std::string& command);
// The first window whose name matches the extended regular expression, waiting up to timeoutMs;
// 0 when there is none.
unsigned long findWindow(const std::string& display, const std::string& pattern, int timeoutMs);
std::string windowName(const std::string& display, unsigned long window);
// Where the window lies on the screen, in pixels; false when the window could not be asked.
struct Geometry {
    int d_x = 0;
    int d_y = 0;
    int d_width = 0;
    int d_height = 0;
};
bool geometry(const std::string& display, unsigned long window, Geometry& geometry);
// Key names as xdotool takes them ("a", "A", "bracketleft", "Escape", "Return"), sent to the
// window itself, in order.
void sendKeys(const std::string& display, unsigned long window, const std::string& keys);
// The pointer, as a user moves it: to x, y of the window's own pixels from its top left, then a
// button (1 left, 4 and 5 the wheel's notches away from and towards the user) down or up. Each
// returns once the X server has the event; when the program sees it is up to the program.
void movePointer(const std::string& display, unsigned long window, int x, int y);
void pressButton(const std::string& display, int button);
void releaseButton(const std::string& display, int button);
void clickButton(const std::string& display, int button, int times = 1);
// The window's size, as a user drags its corner.
void resizeWindow(const std::string& display, unsigned long window, int width, int height);
// The window's picture; false when it could not be taken.
bool screenshot(const std::string& display, unsigned long window, kroXwdImage& image);
} // namespace kroXTools

#endif
