#include "image/kroTargaHeader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

Bytes written(const kroTargaHeader& header) {
    Bytes bytes(kroTargaHeader::kSize + 1, 0xAA);
    header.write(bytes.data());
    EXPECT_EQ(bytes.back(), 0xAA) << "wrote past the header";
    bytes.pop_back();
    return bytes;
}
} // namespace

TEST(kroTargaHeader, EachFieldHasItsPlaceInTheFile) {
    // Every field distinct, two-byte fields with distinct low and high bytes, laid out as the
    // format places them.
    const Bytes file = {
        0x01,       // ID length
        0x02,       // colour map type
        0x03,       // image type
        0x04, 0x05, // first colour map entry
        0x06, 0x07, // colour map length
        0x08,       // colour map entry size
        0x09, 0x0A, // X origin
        0x0B, 0x0C, // Y origin
        0x0D, 0x0E, // width
        0x0F, 0x10, // height
        0x11,       // pixel depth
        0x12,       // image descriptor
    };
    ASSERT_EQ(file.size(), std::size_t(kroTargaHeader::kSize));

    const kroTargaHeader header = kroTargaHeader::read(file.data());
    EXPECT_EQ(header.d_idLength, 0x01);
    EXPECT_EQ(header.d_colourMapType, 0x02);
    EXPECT_EQ(header.d_imageType, 0x03);
    EXPECT_EQ(header.d_colourMapFirst, 0x0504);
    EXPECT_EQ(header.d_colourMapLength, 0x0706);
    EXPECT_EQ(header.d_colourMapEntrySize, 0x08);
    EXPECT_EQ(header.d_xOrigin, 0x0A09);
    EXPECT_EQ(header.d_yOrigin, 0x0C0B);
    EXPECT_EQ(header.d_width, 0x0E0D);
    EXPECT_EQ(header.d_height, 0x100F);
    EXPECT_EQ(header.d_pixelDepth, 0x11);
    EXPECT_EQ(header.d_descriptor, 0x12);

    EXPECT_EQ(written(header), file);
}

TEST(kroTargaHeader, TrueColourFixesTheLayoutTheReaderTakes) {
    const Bytes expected = {5, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0xFF, 0xFF, 32, 0x28};
    EXPECT_EQ(written(kroTargaHeader::trueColour(300, 65535, 32, 5, 0x28)), expected);
}

TEST(kroTargaHeaderDeathTest, ValuesThatDoNotFitTheirFieldAreAProgrammingError) {
    EXPECT_DEATH(kroTargaHeader::trueColour(65536, 1, 24), "fits<std::uint16_t>\\(width\\)");
    EXPECT_DEATH(kroTargaHeader::trueColour(1, -1, 24), "fits<std::uint16_t>\\(height\\)");
    EXPECT_DEATH(kroTargaHeader::trueColour(1, 1, 256), "fits<std::uint8_t>\\(depth\\)");
    EXPECT_DEATH(kroTargaHeader::trueColour(1, 1, 24, 256), "fits<std::uint8_t>\\(idLength\\)");
}
