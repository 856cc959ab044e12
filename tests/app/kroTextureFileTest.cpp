// The texture is read from the first of its paths that holds a picture: a missing file and one
// that is no TGA picture are passed over, and a later picture is never reached.

#include "app/kroTextureFile.h"

#include "image/kroTargaHeader.h"
#include "image/kroTargaLoader.h"
#include "tests/support/kroTempDirectory.h"
#include "tests/support/kroTextFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// An uncompressed 24-bit picture of width x height, every texel the same.
std::string targa(int width, int height) {
    std::string file(kroTargaHeader::kSize, '\0');
    kroTargaHeader::trueColour(width, height, 24)
        .write(reinterpret_cast<unsigned char*>(file.data()));
    file.append(static_cast<std::size_t>(width * height * 3), '\x40');
    return file;
}

TEST(kroTextureFile, TheFirstPathThatHoldsAPictureIsReadAndTheRestAreNotTried) {
    kroTempDirectory dir;
    writeText(dir.file("junk.tga"), "not a picture");
    writeText(dir.file("first.tga"), targa(2, 3));
    writeText(dir.file("second.tga"), targa(5, 7));
    const std::vector<std::string> paths = {dir.file("missing.tga"), dir.file("junk.tga"),
                                            dir.file("first.tga"), dir.file("second.tga")};
    kroTargaLoader loader;
    ASSERT_TRUE(kroLoadTexture(paths, loader));
    int width = 0;
    int height = 0;
    EXPECT_NE(loader.getRGBA(width, height), nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
}

TEST(kroTextureFile, NoPathThatHoldsAPictureReadsNothing) {
    kroTempDirectory dir;
    writeText(dir.file("junk.tga"), "not a picture");
    kroTargaLoader loader;
    EXPECT_FALSE(kroLoadTexture({dir.file("missing.tga"), dir.file("junk.tga")}, loader));
    EXPECT_FALSE(kroLoadTexture({}, loader));
    int width = 0;
    int height = 0;
    EXPECT_EQ(loader.getRGBA(width, height), nullptr);
}
} // namespace
