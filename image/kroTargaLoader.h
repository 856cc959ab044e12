#ifndef KRO_TARGA_LOADER_H
#define KRO_TARGA_LOADER_H

#include "image/kroFileLoader.h"
#include "image/kroImageLoader.h"

#include <cstdint>

// Reads uncompressed true-colour TGA images of 24 or 32 bits per pixel, with no colour map and a
// zero origin, of fewer than 1048576 pixels. Pixels keep the file's row order: the image
// descriptor is not examined, so a lower-left origin file (the usual kind, and the row order
// OpenGL expects for textures) gives the picture's bottom row first. 24-bit pixels get alpha 255.
// Anything after the pixel data is ignored, and nothing outside the given block is ever read.
class kroTargaLoader : public kroImageLoader {
public:
    kroTargaLoader() = default;
    ~kroTargaLoader() override = default;

    // The longest file loadImageFromFile reads, in bytes: the largest image accepted (1048575
    // pixels of 4 bytes) after the header and the longest image ID, with room for the areas a
    // TGA 2.0 file may end with (developer area, extension area and its tables, footer).
    static constexpr long long kLargestFileLength = 18 + 255 + 1048575LL * 4 + (1 << 20);
    static_assert(kLargestFileLength <= kroFileLoader::kMaxLength, "a file loader holds it");

    // pData must not be null. Any image held before is freed, whether or not the block is
    // accepted; on false the loader is empty.
    bool loadImage(const char* pData, int maxLen) override;
    // Reads the whole file and decodes it through loadImage. False when path is null or the file
    // cannot be read or is empty; the loader is then left as it was, an image decoded earlier
    // included. A file longer than kLargestFileLength is refused from its size without being
    // read: false, with the loader empty as after a refused header. Otherwise the result of
    // loadImage.
    virtual bool loadImageFromFile(const char* path);

protected:
    // Validates the header against the block's length and sets the size; empties the loader
    // first.
    bool loadHeader(const char* pData, int maxLen);
    // Converts the pixel data; only after loadHeader accepted the same block.
    bool loadBody(const char* pData, int maxLen);

private:
    std::int32_t d_bitsPerPixel = 0; // of the last accepted header: 24 or 32
    std::int32_t d_idLength = 0;     // image ID length of the last header examined
};

#endif
