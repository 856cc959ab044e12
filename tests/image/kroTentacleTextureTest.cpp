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
    // Mean step between neighbouring columns c and c + 1 (wrapping at 255), and between
    // neighbouring rows likewise. A seam is a step across the wrap well beyond a typical step
    // inside the picture; a single maximum would hide it behind the sharp sucker edges.
    std::vector<double> columnSteps(256);
    std::vector<double> rowSteps(256);
    for (int j = 0; j < 256; ++j) {
        for (int i = 0; i < 256; ++i) {
            columnSteps[j] += difference(pixels.at(j, i), pixels.at((j + 1) % 256, i)) / 256.0;
            rowSteps[j] += difference(pixels.at(i, j), pixels.at(i, (j + 1) % 256)) / 256.0;
        }
    }
    const auto typical = [](std::vector<double> steps) {
        steps.pop_back();
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        return steps[steps.size() / 2];
    };
    EXPECT_LE(columnSteps[255], 2 * typical(columnSteps)) << "seam at s = 0 and s = 1";
    EXPECT_LE(rowSteps[255], 2 * typical(rowSteps)) << "seam at t = 0 and t = 1";
}
