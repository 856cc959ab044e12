#ifndef KRO_SCREENSHOT_H
#define KRO_SCREENSHOT_H

#include "app/kroOffscreenFrame.h"

#include <string>
#include <vector>

// A frame as drawn, written later as a PNG file. Drawn into a framebuffer of the program's own
// where the context offers one (prepare), so that a window that is covered or off the screen
// still gives the whole picture; otherwise the back buffer of the window is read after drawing
// and before the swap, whose contents are undefined afterwards.
class kroScreenshot {
public:
    // Before the frame is drawn: binds an off-screen framebuffer as large as the viewport
    // reaches, for the frame to be drawn into top-down (kroOffscreenFrame), and gives the
    // viewport as that frame counts rows: mirrored about the middle of the picture, whose
    // height is the viewport's top. Any other viewport or scissor box of the frame must be
    // mirrored so too, unless it reaches from the bottom to the top. False when the context
    // offers no such framebuffer; the frame then goes to the window's back buffer as usual.
    bool prepare();
    // Reads the viewport's pixels from the frame prepare bound, rows from the bottom of the
    // picture, then gives the viewport again as the window counts rows, puts them into the
    // window's back buffer there, binds the window's framebuffer again and deletes the other,
    // so that the window shows the same frame; without it, reads the back buffer. Leaves the
    // GL state as it found it.
    void capture();
    int width() const { return d_width; }
    int height() const { return d_height; }
    // RGB, three bytes a pixel, rows from the bottom as GL gives them.
    const std::vector<unsigned char>& pixels() const { return d_pixels; }

    // After capture: the picture as a PNG file under path, written as kroFileSaver writes;
    // "-" is the standard output. False when it cannot be written, with error() saying why
    // ("cannot write NAME: reason", the name's control characters escaped).
    bool write(const std::string& path);
    const std::string& error() const { return d_error; }

private:
    // The first row of viewport counted from the picture's other end.
    int mirroredRow(const int viewport[4]) const;
    void showInWindow(const int viewport[4]) const;

    kroOffscreenFrame d_frame;
    int d_pictureHeight = 0;
    int d_width = 0;
    int d_height = 0;
    std::vector<unsigned char> d_pixels;
    std::string d_error;
};

#endif
