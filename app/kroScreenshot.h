#ifndef KRO_SCREENSHOT_H
#define KRO_SCREENSHOT_H

#include <string>
#include <vector>

// A frame as drawn: the back buffer of the current context read after drawing and before the
// swap, whose contents are undefined afterwards; written later as a PNG file.
class kroScreenshot {
public:
    // Reads the viewport's pixels from the back buffer. Leaves the GL state as it found it.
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
    int d_width = 0;
    int d_height = 0;
    std::vector<unsigned char> d_pixels;
    std::string d_error;
};

#endif
