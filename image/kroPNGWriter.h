#ifndef KRO_PNG_WRITER_H
#define KRO_PNG_WRITER_H

#include <string>
#include <vector>

// Writes a block of 8-bit RGB pixels (three bytes a pixel, red first, rows packed without
// padding) as a PNG picture, through libpng. Rows may run from the top, as PNG stores them, or
// from the bottom, as glReadPixels gives them; the picture always starts with the top row.
class kroPNGWriter {
public:
    enum class RowOrder { TopDown, BottomUp };

    // The whole PNG file in memory, into png. False when libpng cannot encode it, with error()
    // saying why. width and height at least 1; pixels holds width * height * 3 bytes, not owned.
    bool encode(int width, int height, const unsigned char* pixels, RowOrder order,
                std::vector<unsigned char>& png);
    // Encodes the picture first, then saves it under path as kroFileSaver does (a plain file is
    // replaced only by a complete one; a link, pipe or device is written through). False when
    // either fails, with error() saying why.
    bool write(const std::string& path, int width, int height, const unsigned char* pixels,
               RowOrder order);
    const std::string& error() const { return d_error; }

private:
    std::string d_error;
};

#endif
