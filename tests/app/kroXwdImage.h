#ifndef KRO_XWD_IMAGE_H
#define KRO_XWD_IMAGE_H

#include <string>
#include <vector>

// A window's picture as xwd writes it: a big-endian header of 32-bit fields, the colour map,
// then the pixels in the byte order the header names. Only true-colour images of 24 or 32 bits
// a pixel (what Xvfb's 24-bit screens give) are read; rows run from the top.
class kroXwdImage {
public:
    struct RGBInfo {
        int d_red = 0;
        int d_green = 0;
        int d_blue = 0;
    };

    // False, leaving the image empty, for anything else than a complete image of that kind.
    bool read(const std::string& bytes);
    // A picture from elsewhere: width * height pixels, rows from the top.
    void assign(int width, int height, std::vector<RGBInfo> pixels);

    int width() const { return d_width; }
    int height() const { return d_height; }
    // x from the left, y from the top; both within the image.
    RGBInfo at(int x, int y) const { return d_pixels[static_cast<size_t>(y * d_width + x)]; }

private:
    int d_width = 0;
    int d_height = 0;
    std::vector<RGBInfo> d_pixels;
};

#endif
