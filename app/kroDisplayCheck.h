#ifndef KRO_DISPLAY_CHECK_H
#define KRO_DISPLAY_CHECK_H

#include <string>

// Checks what GLUT would use of the X display before it does: GLUT's own failures are a bare
// "failed to open display", a raw X protocol error or a crash, and a display that takes the
// connection but never answers would hold it for ever.

// How long the display has to answer.
constexpr int kroDisplayTimeoutSeconds = 5;

// name: the display as given with -display, or empty for $DISPLAY. Empty when the display opens
// on one of its screens. Otherwise one line, without a line end: no display is named, or it
// cannot be opened (with how to run on a virtual display instead), or it has no such screen
// (Xlib reads a screen number with atoi, so ":0.-1" or ":0.2147483648" open the display on a
// screen that does not exist). A display that has not answered within kroDisplayTimeoutSeconds
// ends the program at once with status 1 and one line on standard error: Xlib offers no way to
// give up on a call it is blocked in.
std::string kroDisplayError(const std::string& name);

// Empty when a window of width x height fits in the current context's largest viewport
// (maxWidth x maxHeight, GL_MAX_VIEWPORT_DIMS); otherwise one line saying so, without a line
// end. A driver can be asked to draw into a larger window, but some crash doing it.
std::string kroViewportSizeError(int width, int height, int maxWidth, int maxHeight);

// The same for a run that takes a screenshot, against the largest off-screen frame (maxWidth x
// maxHeight, see kroOffscreenFrame): the window's own buffers hold only what can be seen, and
// such a window is far larger than any screen.
std::string kroScreenshotSizeError(int width, int height, int maxWidth, int maxHeight);

#endif
