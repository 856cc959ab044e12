/*
 * Decodes an xwd dump held in memory into red, green and blue values for each pixel. The header
 * fields are taken out first and checked against the bytes at hand; then each pixel is put
 * together in the byte order the header names and split by the three colour masks. A picture can
 * also be handed over ready-made. Both ways keep width, height and pixel count in agreement, which
 * lookups by x and y depend on.
 */
#include "tests/app/kroXwdImage.h"

#include "math/kroAssert.h"

#include <cstdint>

namespace {
// The header's 32-bit fields, by index.
enum XwdField {
    kHeaderSize = 0,
    kFileVersion = 1,
    kPixmapFormat = 2,
    kPixmapWidth = 4,
    kPixmapHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kVisualClass = 13,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColourCount = 19,
    kFieldCount = 25
};
constexpr std::uint32_t kXwdVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kLsbFirst = 0;
constexpr size_t kColourEntrySize = 12;

std::uint32_t bigEndian32(const std::string& bytes, size_t offset) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Scales the masked bits by their own maximum, so a narrow channel also reaches 255: with a
// five-bit mask, 16 becomes 16 * 255 / 31 = 131. A zero mask must return first, since the search
// for its lowest set bit would not end.
int channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while ((mask >> shift & 1u) == 0)
        ++shift;
    const std::uint32_t maximum = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255u / maximum);
}
} // namespace

bool kroXwdImage::read(const std::string& bytes) {
    // Emptied before the checks, so that an early return leaves nothing of a former picture.
    d_width = d_height = 0;
    d_pixels.clear();
    if (bytes.size() < kFieldCount * 4)
        return false;
    std::uint32_t field[kFieldCount];
    for (size_t i = 0; i < kFieldCount; ++i)
        field[i] = bigEndian32(bytes, i * 4);
    const std::uint32_t bitsPerPixel = field[kBitsPerPixel];
    if (field[kFileVersion] != kXwdVersion || field[kPixmapFormat] != kZPixmap ||
        field[kVisualClass] != kTrueColor || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    const std::uint64_t width = field[kPixmapWidth];
    const std::uint64_t height = field[kPixmapHeight];
    const std::uint64_t bytesPerLine = field[kBytesPerLine];
    const std::uint64_t bytesPerPixel = bitsPerPixel / 8;
    // The colour map is skipped, not read. The sum is made in 64 bits so that large header values
    // cannot wrap.
    const std::uint64_t start =
        std::uint64_t(field[kHeaderSize]) + std::uint64_t(field[kColourCount]) * kColourEntrySize;
    // Rows may be padded, so bytesPerLine may exceed the pixels' own bytes.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        bytesPerLine < width * bytesPerPixel || start + bytesPerLine * height > bytes.size())
        return false;

    d_width = static_cast<int>(width);
    d_height = static_cast<int>(height);
    d_pixels.resize(static_cast<size_t>(width * height));
    const bool lsbFirst = field[kByteOrder] == kLsbFirst;
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) {
            const size_t offset = static_cast<size_t>(start + y * bytesPerLine + x * bytesPerPixel);
            std::uint32_t pixel = 0;
            for (std::uint64_t i = 0; i < bytesPerPixel; ++i) {
                const std::uint32_t byte = static_cast<unsigned char>(bytes[offset + i]);
                // A 24-bit pixel with its highest byte first shifts its bytes by 16, 8 and 0.
                pixel |= lsbFirst ? byte << (8 * i) : byte << (8 * (bytesPerPixel - 1 - i));
            }
            RGBInfo& rgb = d_pixels[static_cast<size_t>(y * width + x)];
            rgb.d_red = channel(pixel, field[kRedMask]);
            rgb.d_green = channel(pixel, field[kGreenMask]);
            rgb.d_blue = channel(pixel, field[kBlueMask]);
        }
    }
    return true;
}

void kroXwdImage::assign(int width, int height, std::vector<RGBInfo> pixels) {
    KRO_ASSERT(width >= 0 && height >= 0 &&
               pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height));
    d_width = width;
    d_height = height;
    d_pixels = std::move(pixels);
}
