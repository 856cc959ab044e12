#include "image/kroPNGWriter.h"

#include "math/kroAssert.h"

#include <png.h>

#include <cstdio>

bool kroPNGWriter::write(const std::string& path, int width, int height,
                         const unsigned char* pixels, RowOrder order) {
    KRO_ASSERT(width > 0 && height > 0);
    KRO_ASSERT(pixels != nullptr);
    d_error.clear();

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // libpng's simplified writer takes a negative stride for rows that run bottom to top.
    const png_int_32 rowBytes = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    const png_int_32 stride = order == RowOrder::BottomUp ? -rowBytes : rowBytes;

    // Written into a file of its own first, so that a reader never finds half a picture under the
    // name and a failure leaves whatever was there before.
    const std::string partial = path + ".partial";
    if (png_image_write_to_file(&image, partial.c_str(), 0, pixels, stride, nullptr) == 0) {
        d_error = image.message[0] != '\0' ? image.message : "cannot write the PNG file";
        png_image_free(&image);
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        d_error = "cannot rename " + partial + " to " + path;
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
