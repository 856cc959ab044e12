#ifndef KRO_DISPLAY_CHECK_H
#define KRO_DISPLAY_CHECK_H

#include <string>

// Checks what GLUT would use of the X display before it does. Xlib reads a display name's
// screen number with atoi, so ":0.-1" or ":0.2147483648" open the display on a screen that
// does not exist, and GLUT then fails with a raw X protocol error or crashes.

// name: the display as given with -display, or empty for $DISPLAY. Empty when the display
// opens on one of its screens, or when it cannot be opened at all (GLUT then says so itself);
// otherwise one line saying which screen is missing, without a line end.
std::string kroDisplayScreenError(const std::string& name);

// Empty when a window of width x height fits in the current context's largest viewport
// (maxWidth x maxHeight, GL_MAX_VIEWPORT_DIMS); otherwise one line saying so, without a line
// end. A driver can be asked to draw into a larger window, but some crash doing it.
std::string kroViewportSizeError(int width, int height, int maxWidth, int maxHeight);

#endif
