#ifndef KRO_WINDOW_RECORDER_H
#define KRO_WINDOW_RECORDER_H

#include "tests/app/kroXwdImage.h"

#include <string>

struct _XDisplay;

// Keeps what a program's window last showed, also after the program has ended and its window is
// gone: it acts as the window manager of a display of the test's own, so that a new top-level
// window is mapped only through it; before mapping the window it has the server draw the window
// into an off-screen pixmap of its own (the Composite extension), which outlives the window. A
// program that draws its last frame and ends at once can so be compared with what it wrote.
class kroWindowRecorder {
public:
    // Connects to the display and takes the window manager's part; ready() is false when either
    // fails (another window manager, no Composite extension).
    explicit kroWindowRecorder(const std::string& display);
    ~kroWindowRecorder();
    kroWindowRecorder(const kroWindowRecorder&) = delete;
    kroWindowRecorder& operator=(const kroWindowRecorder&) = delete;

    bool ready() const { return d_ready; }
    // Serves the display's window requests until a top-level window asks to be mapped, then
    // maps it with its pixmap kept; false when none comes within timeoutMs. Only the first such
    // window is recorded; later ones are mapped as they are.
    bool waitForWindow(int timeoutMs);
    unsigned long window() const { return d_window; }
    // The recorded window's picture as it is now, or as it was when the window went.
    bool picture(kroXwdImage& image);

private:
    void serve(const union _XEvent& event);

    _XDisplay* d_pDisplay = nullptr;
    bool d_ready = false;
    unsigned long d_window = 0;
    unsigned long d_pixmap = 0;
    int d_width = 0;
    int d_height = 0;
    int d_border = 0;
    unsigned long d_redMask = 0;
    unsigned long d_greenMask = 0;
    unsigned long d_blueMask = 0;
};

#endif
