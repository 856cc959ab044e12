/*
 * Turns a display or window size the program cannot use into a one-line message, an empty string
 * meaning no objection. kroDisplayError opens a connection of its own and closes it again, while a
 * ConnectionDeadline keeps a SIGALRM alarm over the blocking Xlib calls. If the alarm fires, the
 * handler writes a line made ready beforehand and ends the process. The two size checks only
 * compare numbers.
 */
#include "app/kroDisplayCheck.h"

#include "io/kroPrintable.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// What the alarm's handler writes: it may call nothing that allocates or locks.
char s_timeoutLine[512];
std::size_t s_timeoutLength = 0;

// Leaves by _exit, since exit would run atexit handlers and flush stdio in whatever state the
// interrupted call left them.
void onTimeout(int) {
    if (::write(STDERR_FILENO, s_timeoutLine, s_timeoutLength) < 0) {
    }
    ::_exit(1);
}

// The alarm set while the object lives, and the handler as it was put back afterwards.
class ConnectionDeadline {
public:
    explicit ConnectionDeadline(const std::string& shownName) {
        const std::string line = "tarvik: display '" + shownName + "' did not answer within " +
                                 std::to_string(kroDisplayTimeoutSeconds) + " seconds\n";
        // The line is complete before the alarm is set. It is cut at 512 bytes and needs no
        // terminator, as write takes the length.
        s_timeoutLength = std::min(line.size(), sizeof s_timeoutLine);
        std::memcpy(s_timeoutLine, line.data(), s_timeoutLength);
        struct sigaction action {};
        action.sa_handler = onTimeout;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &d_previous);
        ::alarm(kroDisplayTimeoutSeconds);
    }
    // The alarm is cancelled first, so that it cannot reach the handler put back after it.
    ~ConnectionDeadline() {
        ::alarm(0);
        ::sigaction(SIGALRM, &d_previous, nullptr);
    }
    ConnectionDeadline(const ConnectionDeadline&) = delete;
    ConnectionDeadline& operator=(const ConnectionDeadline&) = delete;

private:
    struct sigaction d_previous {};
};
} // namespace

std::string kroDisplayError(const std::string& name) {
    const char* const variable = std::getenv("DISPLAY");
    const std::string shown = kroPrintable(!name.empty()         ? name
                                           : variable != nullptr ? variable
                                                                 : "");
    const char* const virtualDisplay =
        "; to run without a screen, use a virtual display: xvfb-run -a tarvik";
    if (shown.empty())
        return std::string("no display: DISPLAY is ") +
               (variable != nullptr ? "empty" : "not set") + " and no -display was given" +
               virtualDisplay;
    const ConnectionDeadline deadline(shown);
    // Opens the name as given, since shown is only for messages; null makes Xlib read DISPLAY
    // itself.
    Display* const display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display == nullptr)
        return "cannot open display '" + shown + "'" + virtualDisplay;
    // Both macros read the Display structure, which XCloseDisplay frees.
    const int screen = DefaultScreen(display);
    const int count = ScreenCount(display);
    XCloseDisplay(display);
    // Screens count from 0: with a count of 1, screen 1 fails and the message ends "1 screen, 0)".
    if (screen >= 0 && screen < count)
        return std::string();
    return "display '" + shown + "' has no such screen (it has " + std::to_string(count) +
           (count == 1 ? " screen, 0)" : " screens, 0 to " + std::to_string(count - 1) + ")");
}

std::string kroViewportSizeError(int width, int height, int maxWidth, int maxHeight) {
    if (width <= maxWidth && height <= maxHeight)
        return std::string();
    return "-geometry: a window of " + std::to_string(width) + "x" + std::to_string(height) +
           " is larger than this driver can draw (at most " + std::to_string(maxWidth) + "x" +
           std::to_string(maxHeight) + ")";
}

std::string kroScreenshotSizeError(int width, int height, int maxWidth, int maxHeight) {
    if (width <= maxWidth && height <= maxHeight)
        return std::string();
    return "-geometry: a screenshot of a window of " + std::to_string(width) + "x" +
           std::to_string(height) + " is larger than this driver's off-screen frame (at most " +
           std::to_string(maxWidth) + "x" + std::to_string(maxHeight) + ")";
}
