// The demo's own texture, as the build generates it next to the executable.

#include "image/kroTargaLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
struct kroTexturePixels {
    int width = 0;
    int height = 0;
    std::vector<GLubyte> rgba;

    const GLubyte* at(int column, int row) const {
        return &rgba[(static_cast<std::size_t>(row) * width + column) * 4];
    }
};

kroTexturePixels loadTentacleTexture() {
    kroTargaLoader loader;
    kroTexturePixels pixels;
    if (!loader.loadImageFromFile(TARVIK_TEXTURE_FILE)) {
        ADD_FAILURE() << "cannot read " << TARVIK_TEXTURE_FILE;
        return pixels;
    }
    const GLubyte* pImageRGBA = loader.getRGBA(pixels.width, pixels.height);
    pixels.rgba.assign(pImageRGBA, pImageRGBA + std::size_t(pixels.width) * pixels.height * 4);
    return pixels;
}

// The largest difference of a colour channel between two pixels.
int difference(const GLubyte* pA, const GLubyte* pB) {
    int largest = 0;
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(int(pA[c]) - int(pB[c])));
    return largest;
}
} // namespace

TEST(kroTentacleTexture, IsAnOpaqueColouredPowerOfTwoImage) {
    const kroTexturePixels pixels = loadTentacleTexture();
    ASSERT_EQ(pixels.width, 256) << "uploaded as it is, without resampling";
    ASSERT_EQ(pixels.height, 256);
    long colourfulness = 0;
    for (std::size_t i = 0; i < pixels.rgba.size(); i += 4) {
        EXPECT_EQ(pixels.rgba[i + 3], 255);
        colourfulness += std::max({pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]}) -
                         std::min({pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]});
    }
    EXPECT_GT(colourfulness / (256 * 256), 40) << "a grey picture has no spread between channels";
}

TEST(kroTentacleTexture, RepeatsWithoutASeamInEitherDirection) {
    const kroTexturePixels pixels = loadTentacleTexture();
    ASSERT_EQ(pixels.width, 256);
    // Across the wrap, neighbouring columns (and rows) may differ no more than neighbours
    // inside the picture do.
    int insideColumns = 0;
    int insideRows = 0;
    int acrossS = 0;
    int acrossT = 0;
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j + 1 < 256; ++j) {
            insideColumns =
                std::max(insideColumns, difference(pixels.at(j, i), pixels.at(j + 1, i)));
            insideRows = std::max(insideRows, difference(pixels.at(i, j), pixels.at(i, j + 1)));
        }
        acrossS = std::max(acrossS, difference(pixels.at(255, i), pixels.at(0, i)));
        acrossT = std::max(acrossT, difference(pixels.at(i, 255), pixels.at(i, 0)));
    }
    EXPECT_LE(acrossS, insideColumns) << "seam at s = 0 and s = 1";
    EXPECT_LE(acrossT, insideRows) << "seam at t = 0 and t = 1";
}
