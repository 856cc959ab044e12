// The reader against files from an independent writer: ImageMagick writes each TGA file and
// decodes it again itself, and the reader must agree with its decoding pixel for pixel.

#include "image/kroTargaLoader.h"
#include "tests/image/kroImageTestFiles.h"
#include "tests/support/kroTempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr int kWidth = 7; // odd, so that any row padding would show
constexpr int kHeight = 5;

// A picture, top row first, in which every pixel and every row differs and alpha varies.
kroBytes pictureRGBA() {
    kroBytes rgba;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            rgba.push_back(static_cast<unsigned char>(30 * x + 5));
            rgba.push_back(static_cast<unsigned char>(50 * y + 3));
            rgba.push_back(static_cast<unsigned char>(17 * x + 41 * y + 1));
            rgba.push_back(static_cast<unsigned char>(255 - 9 * x - 31 * y));
        }
    return rgba;
}

kroBytes opaque(kroBytes rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

// Rows in the opposite order.
kroBytes flipped(const kroBytes& rgba, int width, int height) {
    kroBytes result;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = height - 1; row >= 0; --row)
        result.insert(result.end(), rgba.begin() + row * rowBytes,
                      rgba.begin() + (row + 1) * rowBytes);
    return result;
}

class kroTargaImageMagick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runCommand("convert -version > /dev/null"))
            << "ImageMagick's convert is needed (Debian package imagemagick)";
        // PAM keeps the alpha channel and is read by ImageMagick as is.
        const std::string header = "P7\nWIDTH " + std::to_string(kWidth) + "\nHEIGHT " +
                                   std::to_string(kHeight) +
                                   "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        kroBytes pam(header.begin(), header.end());
        const kroBytes rgba = pictureRGBA();
        pam.insert(pam.end(), rgba.begin(), rgba.end());
        writeBytes(d_picture, pam);
    }

    // Writes the picture as a TGA file with ImageMagick.
    std::string convertPicture(const std::string& options, const std::string& name) {
        const std::string path = d_dir.file(name);
        EXPECT_TRUE(runCommand("convert " + d_picture + " " + options + " " + path));
        return path;
    }

    kroTempDirectory d_dir;
    const std::string d_picture = d_dir.file("picture.pam");
};
} // namespace

TEST_F(kroTargaImageMagick, DecodesWhatImageMagickDecodes) {
    // ImageMagick keeps a TGA file's rows in stored order and only records the origin, so a
    // lower-left file of the picture is written from the flipped picture, and -auto-orient
    // applies the recorded origin when it decodes.
    struct Case {
        const char* name;
        const char* options;
        int depth;
        int idLength;
        bool lowerLeft;
    };
    const Case cases[] = {
        {"24 bits, lower-left", "-alpha off -flip -orient BottomLeft", 24, 0, true},
        {"32 bits, lower-left, image ID", "-flip -orient BottomLeft -set comment Tarvik", 32, 6,
         true},
        {"32 bits, upper-left", "-orient TopLeft", 32, 0, false},
        {"24 bits, upper-left, image ID", "-alpha off -orient TopLeft -set comment ID", 24, 2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tga =
            convertPicture(std::string(c.options) + " -compress none", "picture.tga");
        const kroBytes file = readBytes(tga);
        ASSERT_GE(file.size(), std::size_t(kroTargaHeader::kSize));
        // What ImageMagick wrote is what this case is about.
        const kroTargaHeader header = kroTargaHeader::read(file.data());
        EXPECT_EQ(header.d_idLength, c.idLength);
        EXPECT_EQ(header.d_imageType, kroTargaHeader::kUncompressedTrueColour);
        EXPECT_EQ(header.d_pixelDepth, c.depth);
        EXPECT_EQ((header.d_descriptor & kroTargaHeader::kUpperLeftOrigin) == 0, c.lowerLeft)
            << "origin bit";

        const std::string raw = d_dir.file("picture.rgba");
        ASSERT_TRUE(runCommand("convert " + tga + " -auto-orient -depth 8 rgba:" + raw));
        const kroBytes imageMagick = readBytes(raw);
        const kroBytes expected = c.depth == 32 ? pictureRGBA() : opaque(pictureRGBA());
        ASSERT_EQ(imageMagick, expected) << "ImageMagick decodes the picture it was given";

        kroTargaLoader loader;
        ASSERT_TRUE(loader.loadImageFromFile(tga.c_str()));
        int width = 0;
        int height = 0;
        const GLubyte* pImageRGBA = loader.getRGBA(width, height);
        ASSERT_NE(pImageRGBA, nullptr);
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        const kroBytes decoded(pImageRGBA, pImageRGBA + std::size_t(width) * height * 4);
        // The first buffer row is the first stored row: the picture's bottom row for a
        // lower-left file.
        EXPECT_EQ(decoded, c.lowerLeft ? flipped(imageMagick, kWidth, kHeight) : imageMagick);
    }
}

TEST_F(kroTargaImageMagick, RefusesFilesItCannotTake) {
    const std::string valid = convertPicture("-alpha off -compress none", "valid.tga");
    const kroBytes validBytes = readBytes(valid);
    const auto patchedCopy = [&](const std::string& name, std::size_t offset, unsigned char value) {
        kroBytes bytes = validBytes;
        bytes[offset] = value;
        writeBytes(d_dir.file(name), bytes);
        return d_dir.file(name);
    };
    const std::string truncated = d_dir.file("truncated.tga");
    writeBytes(truncated, kroBytes(validBytes.begin(), validBytes.end() - 1));
    const std::string empty = d_dir.file("empty.tga");
    writeBytes(empty, {});
    const std::string large = d_dir.file("large.tga");
    ASSERT_TRUE(runCommand("convert -size 1024x1024 xc:#804020 -compress none " + large));

    struct Case {
        const char* name;
        std::string path;
        int offset; // the header byte that makes it unusable, -1 for none
        int value;
        bool readable;
    };
    const Case cases[] = {
        {"run-length encoded", convertPicture("-compress RLE", "rle.tga"), 2, 10, true},
        {"greyscale", convertPicture("-type Grayscale -compress none", "grey.tga"), 2, 3, true},
        {"colour-mapped", convertPicture("-type Palette -compress none", "mapped.tga"), 1, 1, true},
        {"16 bits", convertPicture("-depth 5 -compress none", "16.tga"), 16, 16, true},
        {"1024 by 1024", large, 13, 4, true},
        {"truncated by one byte", truncated, -1, 0, true},
        {"zero width", patchedCopy("zero-width.tga", 12, 0), 12, 0, true},
        {"non-zero origin", patchedCopy("origin.tga", 8, 1), 8, 1, true},
        {"empty file", empty, -1, 0, false},
        {"missing file", d_dir.file("missing.tga"), -1, 0, false},
        {"directory", d_dir.path(), -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.offset >= 0) {
            const kroBytes file = readBytes(c.path);
            ASSERT_GT(file.size(), static_cast<std::size_t>(c.offset));
            ASSERT_EQ(file[c.offset], c.value) << "the file is not what this case is about";
        }
        kroTargaLoader loader;
        ASSERT_TRUE(loader.loadImageFromFile(valid.c_str()));
        EXPECT_FALSE(loader.loadImageFromFile(c.path.c_str()));
        // A file that was read and refused empties the loader; one that could not be read
        // leaves the image held before.
        EXPECT_EQ(loader.getWidth(), c.readable ? -1 : kWidth);
        EXPECT_EQ(loader.getHeight(), c.readable ? -1 : kHeight);
    }
}
