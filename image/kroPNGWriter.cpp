#include "image/kroPNGWriter.h"

#include "math/kroAssert.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
// libpng's own file writer is not used here: it removes the name when writing fails, which would
// take a device such as /dev/full away.
bool writeThrough(const std::string& path, png_image& image, const unsigned char* pixels,
                  png_int_32 stride, std::string& error) {
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    if (png_image_write_to_stdio(&image, file, 0, pixels, stride, nullptr) == 0) {
        error = image.message[0] != '\0' ? image.message : "cannot write the PNG file";
        std::fclose(file);
        return false;
    }
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        error = std::strerror(errno);
        std::fclose(file);
        return false;
    }
    if (std::fclose(file) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace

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

    // A name that is something else than a plain file (a device such as /dev/stdout, a pipe, a
    // symbolic link) is written through: renaming a file over it would replace the device or
    // the link itself with a file.
    std::error_code statusError;
    const std::filesystem::file_type type =
        std::filesystem::symlink_status(path, statusError).type();
    if (!statusError && type != std::filesystem::file_type::regular &&
        type != std::filesystem::file_type::not_found) {
        const bool written = writeThrough(path, image, pixels, stride, d_error);
        png_image_free(&image);
        return written;
    }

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
