/*
 * Both checks return an empty string when there is nothing to report and one line of text
 * otherwise. The screen check opens a connection of its own, reads the screen asked for and the
 * number of screens, and closes it again before comparing them.
 */
#include "app/kroDisplayCheck.h"

#include "app/kroPrintable.h"

#include <X11/Xlib.h>

#include <cstdlib>

std::string kroDisplayScreenError(const std::string& name) {
    Display* const display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display == nullptr)
        return std::string();
    // Both macros read the open Display, so they must come before XCloseDisplay; DefaultScreen is
    // the screen that the display name asked for.
    const int screen = DefaultScreen(display);
    const int count = ScreenCount(display);
    XCloseDisplay(display);
    if (screen >= 0 && screen < count)
        return std::string();
    const char* const variable = std::getenv("DISPLAY");
    const std::string shown = !name.empty() ? name : variable != nullptr ? variable : "";
    return "display '" + kroPrintable(shown) + "' has no such screen (it has " +
           std::to_string(count) +
           (count == 1 ? " screen, 0)" : " screens, 0 to " + std::to_string(count - 1) + ")");
}

std::string kroViewportSizeError(int width, int height, int maxWidth, int maxHeight) {
    if (width <= maxWidth && height <= maxHeight)
        return std::string();
    return "-geometry: a window of " + std::to_string(width) + "x" + std::to_string(height) +
           " is larger than this driver can draw (at most " + std::to_string(maxWidth) + "x" +
           std::to_string(maxHeight) + ")";
}
