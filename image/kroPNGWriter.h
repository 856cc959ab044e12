#ifndef KRO_PNG_WRITER_H
#define KRO_PNG_WRITER_H

#include <string>

// Writes a block of 8-bit RGB pixels (three bytes a pixel, red first, rows packed without
// padding) as a PNG file, through libpng. Rows may run from the top, as PNG stores them, or from
// the bottom, as glReadPixels gives them; the file always starts with the top row.
class kroPNGWriter {
public:
    enum class RowOrder { TopDown, BottomUp };

    // False when the file cannot be written, with error() saying why; no partial file is left.
    // A path that names no plain file (a device, a pipe, a symbolic link) is written through
    // and stays what it is; a failure there may leave part of the picture in it.
    // width and height at least 1; pixels holds width * height * 3 bytes, not owned.
    bool write(const std::string& path, int width, int height, const unsigned char* pixels,
               RowOrder order);
    const std::string& error() const { return d_error; }

private:
    std::string d_error;
};

#endif
