#include "image/kroTargaLoader.h"

#include "image/kroFileLoader.h"
#include "image/kroTargaHeader.h"
#include "math/kroAssert.h"

#include <sys/stat.h>

namespace {
constexpr int kHeaderSize = kroTargaHeader::kSize;

// The image must have fewer pixels than this.
constexpr long long kPixelLimit = 1048576;

// The one layout read: no colour map, uncompressed true-colour, at a zero origin. Colour-mapped,
// greyscale and run-length-encoded images and non-zero origins are all refused here. The image
// descriptor (origin and alpha bits) is deliberately not examined: the rows keep their stored
// order.
bool isPlainTrueColour(const kroTargaHeader& header) {
    return header.d_colourMapType == 0 &&
           header.d_imageType == kroTargaHeader::kUncompressedTrueColour &&
           header.d_colourMapFirst == 0 && header.d_colourMapLength == 0 &&
           header.d_colourMapEntrySize == 0 && header.d_xOrigin == 0 && header.d_yOrigin == 0;
}
} // namespace

bool kroTargaLoader::loadImage(const char* pData, int maxLen) {
    KRO_ASSERT(pData != 0);
    return loadHeader(pData, maxLen) && loadBody(pData, maxLen);
}

bool kroTargaLoader::loadImageFromFile(const char* path) {
    if (path == nullptr)
        return false;
    // Whatever its header says, such a file cannot hold an image this reader takes, and reading
    // it whole first would cost its size in memory.
    struct stat status;
    if (stat(path, &status) == 0 && status.st_size > kLargestFileLength) {
        resetRGBA();
        return false;
    }
    // The limit again, for a file that grew since.
    const kroFileLoader file(path, static_cast<std::int32_t>(kLargestFileLength));
    if (file.length() <= 0)
        return false;
    return loadImage(file.access(), file.length());
}

bool kroTargaLoader::loadHeader(const char* pData, int maxLen) {
    resetRGBA();
    if (maxLen < kHeaderSize)
        return false;
    const kroTargaHeader header =
        kroTargaHeader::read(reinterpret_cast<const unsigned char*>(pData));
    d_idLength = header.d_idLength;
    if (!isPlainTrueColour(header))
        return false;
    const int width = header.d_width;
    const int height = header.d_height;
    if (width == 0 || height == 0)
        return false;
    // 64-bit products: 65535 × 65535 × 4 does not fit an int.
    const long long pixels = static_cast<long long>(width) * height;
    if (pixels >= kPixelLimit)
        return false;
    const int depth = header.d_pixelDepth;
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
