/*
 * Encodes packed RGB pixels into a memory buffer with libpng's simplified API, then hands the
 * finished bytes to a file saver, so a picture that fails to encode never reaches the disk. Both
 * steps report through one error string, which encode clears at its start.
 */
#include "image/kroPNGWriter.h"

#include "io/kroFileSaver.h"
#include "math/kroAssert.h"

#include <png.h>

bool kroPNGWriter::encode(int width, int height, const unsigned char* pixels, RowOrder order,
                          std::vector<unsigned char>& png) {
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
    // Width 5 gives 15 or -15; pixels stays the start of the buffer either way, as libpng finds
    // the last row itself.
    const png_int_32 stride = order == RowOrder::BottomUp ? -rowBytes : rowBytes;

    // The largest the file can be, so that one pass encodes it.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    png.resize(size);
    const bool encoded =
        png_image_write_to_memory(&image, png.data(), &size, 0, pixels, stride, nullptr) != 0;
    if (!encoded) {
        d_error = image.message[0] != '\0' ? image.message : "cannot encode the PNG picture";
        png.clear();
    } else {
        // The encoder has set size to the bytes written; without this cut, write would save the
        // unused tail too.
        png.resize(size);
    }
    png_image_free(&image);
    return encoded;
}

bool kroPNGWriter::write(const std::string& path, int width, int height,
                         const unsigned char* pixels, RowOrder order) {
    std::vector<unsigned char> png;
    if (!encode(width, height, pixels, order, png))
        return false;
    kroFileSaver saver;
    if (!saver.save(path, png.data(), png.size())) {
        // Copied, because saver ends with this call.
        d_error = saver.error();
        return false;
    }
    return true;
}
