#ifndef KRO_TARGA_HEADER_H
#define KRO_TARGA_HEADER_H

#include <cstdint>

// The 18 bytes that open a TGA file, one member per field in file order; two-byte fields are
// stored little-endian, assembled byte by byte whatever the host's byte order. The TGA reader
// reads it and everything that makes TGA files (the texture generator, the tests, the fuzzer's
// seeds) writes it, so the place of each field is fixed in one spot.
struct kroTargaHeader {
    static constexpr int kSize = 18;
    // Image types.
    static constexpr std::uint8_t kUncompressedTrueColour = 2;
    // Image descriptor bit: rows stored top row first.
    static constexpr std::uint8_t kUpperLeftOrigin = 0x20;

    std::uint8_t d_idLength = 0; // bytes of image ID between the header and the pixel data
    std::uint8_t d_colourMapType = 0;
    std::uint8_t d_imageType = 0;
    std::uint16_t d_colourMapFirst = 0;
    std::uint16_t d_colourMapLength = 0;
    std::uint8_t d_colourMapEntrySize = 0; // bits
    std::uint16_t d_xOrigin = 0;
    std::uint16_t d_yOrigin = 0;
    std::uint16_t d_width = 0;
    std::uint16_t d_height = 0;
    std::uint8_t d_pixelDepth = 0; // bits per stored pixel
    std::uint8_t d_descriptor = 0; // alpha bits per pixel (bits 0 to 3), origin (bits 4 and 5)

    // An uncompressed true-colour header without colour map, at a zero origin. Each value must
    // fit its field (a programming error otherwise).
    static kroTargaHeader trueColour(int width, int height, int depth, int idLength = 0,
                                     int descriptor = 0);

    // The header in the first kSize bytes at pBytes, which must not be null.
    static kroTargaHeader read(const unsigned char* pBytes);
    // Writes the kSize bytes of the header to pBytes, which must not be null.
    void write(unsigned char* pBytes) const;
};

#endif
