#include "image/kroTargaLoader.h"

#include "image/kroFileLoader.h"
#include "math/kroAssert.h"

#include <cstring>

namespace {
// Offsets of the header fields; two-byte fields are little-endian.
constexpr int kIdLength = 0;
// Bytes 1 to 11 are compared as one block: colour map type 0, image type 2 (uncompressed
// true-colour), colour map first entry and length 0 (two bytes each), colour map entry size 0,
// X and Y origin 0 (two bytes each). One comparison refuses colour-mapped, greyscale and
// run-length-encoded images and non-zero origins alike.
constexpr int kRequiredFields = 1;
constexpr unsigned char kRequiredValues[] = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int kWidth = 12;
constexpr int kHeight = 14;
constexpr int kPixelDepth = 16;
// Byte 17, the image descriptor (origin and alpha bits), is deliberately not examined: the rows
// keep their stored order.
constexpr int kHeaderSize = 18;
static_assert(kRequiredFields + sizeof(kRequiredValues) == kWidth, "bytes 1 to 11");
static_assert(kPixelDepth + 2 == kHeaderSize, "the TGA header is 18 bytes");

// The image must have fewer pixels than this.
constexpr long long kPixelLimit = 1048576;

int byteAt(const char* pData, int offset) {
    return static_cast<unsigned char>(pData[offset]);
}

int wordAt(const char* pData, int offset) {
    return byteAt(pData, offset) + 256 * byteAt(pData, offset + 1);
}
} // namespace

bool kroTargaLoader::loadImage(const char* pData, int maxLen) {
    KRO_ASSERT(pData != 0);
    return loadHeader(pData, maxLen) && loadBody(pData, maxLen);
}

bool kroTargaLoader::loadImageFromFile(const char* path) {
    if (path == nullptr)
        return false;
    const kroFileLoader file(path);
    if (file.length() <= 0)
        return false;
    return loadImage(file.access(), file.length());
}

bool kroTargaLoader::loadHeader(const char* pData, int maxLen) {
    resetRGBA();
    if (maxLen < kHeaderSize)
        return false;
    d_idLength = byteAt(pData, kIdLength);
    if (std::memcmp(pData + kRequiredFields, kRequiredValues, sizeof(kRequiredValues)) != 0)
        return false;
    const int width = wordAt(pData, kWidth);
    const int height = wordAt(pData, kHeight);
    if (width == 0 || height == 0)
        return false;
    // 64-bit products: 65535 × 65535 × 4 does not fit an int.
    const long long pixels = static_cast<long long>(width) * height;
    if (pixels >= kPixelLimit)
        return false;
    const int depth = byteAt(pData, kPixelDepth);
    if (depth != 24 && depth != 32)
        return false;
    if (maxLen < kHeaderSize + d_idLength + pixels * (depth / 8))
        return false;
    setSize(width, height);
    d_bitsPerPixel = depth;
    return true;
}

bool kroTargaLoader::loadBody(const char* pData, int maxLen) {
    const int bytesPerPixel = d_bitsPerPixel / 8;
    const long long pixels = static_cast<long long>(getWidth()) * getHeight();
    const long long bodySize = pixels * bytesPerPixel;
    const long long imageSize = pixels * 4;
    const long long pixelOffset = kHeaderSize + d_idLength;
    KRO_ASSERT(bodySize > 0);
    KRO_ASSERT(d_bitsPerPixel == 24 || d_bitsPerPixel == 32);
    KRO_ASSERT(pixelOffset + bodySize <= maxLen);

    auto pImageRGBA = std::make_unique<GLubyte[]>(static_cast<std::size_t>(imageSize));
    const auto* pSource = reinterpret_cast<const unsigned char*>(pData + pixelOffset);
    GLubyte* pTarget = pImageRGBA.get();
    // Stored blue, green, red (, alpha): one pass reorders and widens.
    for (long long i = 0; i < pixels; ++i) {
        pTarget[0] = pSource[2];
        pTarget[1] = pSource[1];
        pTarget[2] = pSource[0];
        pTarget[3] = bytesPerPixel == 4 ? pSource[3] : 255;
        pSource += bytesPerPixel;
        pTarget += 4;
    }
    setRGBA(pImageRGBA.release());
    return true;
}
