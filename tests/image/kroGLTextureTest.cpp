#include "image/kroGLTexture.h"
#include "tests/image/kroTextureQueries.h"
#include "tests/support/kroGLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using kroGLTextureTest = kroGLTest;
using kroGLTextureDeathTest = kroGLTest;

TEST(kroGLTexture, TargetSizeIsThePowerOfTwoAtOrAboveTheCappedSide) {
    struct Case {
        int size;
        int sizeLimit;
        int target;
    };
    const Case cases[] = {
        {1, 256, 1},
        {2, 256, 2},
        {3, 256, 4},
        {100, 256, 128},
        {128, 256, 128},
        {129, 256, 256},
        {200, 256, 256},
        {256, 256, 256},
        {300, 256, 256},
        {1000, 256, 256},
        // A GL that allows less than the cap.
        {256, 128, 128},
        {100, 128, 128},
        {129, 128, 128},
        // A limit that is no power of two is never exceeded.
        {200, 200, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kroGLTexture::targetSize(c.size, c.sizeLimit), c.target)
            << c.size << " under " << c.sizeLimit;
}

TEST_F(kroGLTextureTest, UploadsPowerOfTwoLevelsAndAMipmapChainOnlyForMipmapFilters) {
    struct Case {
        int width;
        int height;
        long minFilter;
        int targetWidth;
        int targetHeight;
        bool mipmaps;
    };
    const Case cases[] = {
        {128, 128, 0, 128, 128, true},
        {100, 60, 0, 128, 64, true},
        {512, 512, 0, 256, 256, true},
        {1, 1, 0, 1, 1, true},
        {300, 3, 0, 256, 4, true},
        {100, 60, GL_LINEAR, 128, 64, false},
        {16, 16, GL_NEAREST, 16, 16, false},
        {16, 4, GL_NEAREST_MIPMAP_NEAREST, 16, 4, true},
        {16, 4, GL_LINEAR_MIPMAP_NEAREST, 16, 4, true},
        {16, 4, GL_NEAREST_MIPMAP_LINEAR, 16, 4, true},
        {16, 4, GL_LINEAR_MIPMAP_LINEAR, 16, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " by " << c.height << ", minification " << c.minFilter);
        const kroRAMTexture ram(newPatternRGBA(c.width, c.height), c.width, c.height);
        const kroGLTexture texture(ram, 0, c.minFilter);
        ASSERT_EQ(boundTexture(), static_cast<GLint>(texture.textureID()));
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER),
                  c.minFilter != 0 ? c.minFilter : GL_LINEAR_MIPMAP_LINEAR);

        int level = 0;
        int width = c.targetWidth;
        int height = c.targetHeight;
        for (;; ++level) {
            EXPECT_EQ(boundLevelWidth(level), width) << "level " << level;
            EXPECT_EQ(boundLevelHeight(level), height) << "level " << level;
            if (!c.mipmaps || (width == 1 && height == 1))
                break;
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
        }
        EXPECT_EQ(boundLevelWidth(level + 1), 0) << "no level beyond " << level;
    }
}

TEST_F(kroGLTextureTest, UploadSetsFiltersWrapModesAndTheEnvironment) {
    struct Case {
        const char* name;
        long magFilter, minFilter, wrapS, wrapT;
        GLint expectedMag, expectedMin, expectedWrapS, expectedWrapT;
    };
    const Case cases[] = {
        {"defaults", 0, 0, GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT,
         GL_REPEAT},
        {"given", GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_REPEAT, GL_NEAREST, GL_NEAREST, GL_CLAMP,
         GL_REPEAT},
        {"minification only", 0, GL_NEAREST_MIPMAP_NEAREST, GL_REPEAT, GL_CLAMP, GL_LINEAR,
         GL_NEAREST_MIPMAP_NEAREST, GL_REPEAT, GL_CLAMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        const kroRAMTexture ram(newPatternRGBA(4, 4), 4, 4);
        const kroGLTexture texture(ram, c.magFilter, c.minFilter, c.wrapS, c.wrapT);
        EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), c.expectedMag);
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), c.expectedMin);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), c.expectedWrapS);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), c.expectedWrapT);
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_MODULATE);
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 1);
    }
}

TEST_F(kroGLTextureTest, UploadsTheBlocksPixelsAndLeavesTheBlockAlone) {
    // A power-of-two block goes up texel for texel.
    const kroRAMTexture exact(newPatternRGBA(4, 2), 4, 2);
    const kroGLTexture exactTexture(exact, 0, GL_NEAREST);
    const std::vector<GLubyte> texels = boundLevelTexels(0);
    EXPECT_EQ(texels, std::vector<GLubyte>(exact.getImageRGBA(), exact.getImageRGBA() + 32));

    // A resampled block of one colour stays that colour everywhere, and the block keeps its
    // size and pixels for later uploads.
    const GLubyte colour[4] = {200, 100, 50, 255};
    const kroRAMTexture resampled(newSolidRGBA(100, 60, colour), 100, 60);
    const std::vector<GLubyte> before(resampled.getImageRGBA(),
                                      resampled.getImageRGBA() + 100 * 60 * 4);
    const kroGLTexture resampledTexture(resampled);
    const std::vector<GLubyte> scaled = boundLevelTexels(0);
    ASSERT_EQ(scaled.size(), 128u * 64 * 4);
    for (std::size_t i = 0; i < scaled.size(); ++i)
        ASSERT_EQ(scaled[i], colour[i % 4]) << "texel byte " << i;
    EXPECT_EQ(resampled.width(), 100);
    EXPECT_EQ(resampled.height(), 60);
    EXPECT_EQ(
        std::vector<GLubyte>(resampled.getImageRGBA(), resampled.getImageRGBA() + 100 * 60 * 4),
        before);
}

TEST_F(kroGLTextureTest, ResamplingStaysInsideItsBufferWhateverThePackAlignment) {
    // With an alignment of 8 a one-texel-wide row of 4 bytes would be padded to 8 and the
    // scaler would write past the end of a tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    const GLubyte colour[4] = {10, 20, 30, 40};
    const kroRAMTexture ram(newSolidRGBA(1, 3, colour), 1, 3);
    const kroGLTexture texture(ram, 0, GL_NEAREST);
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8) << "the caller's pack alignment is restored";
    EXPECT_EQ(boundLevelHeight(0), 4);
    EXPECT_EQ(boundLevelTexels(0), std::vector<GLubyte>({10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30,
                                                         40, 10, 20, 30, 40}));
}

TEST_F(kroGLTextureTest, OwnsOneNameAndSelectsIt) {
    GLuint first = 0;
    {
        const kroGLTexture a;
        const kroGLTexture b;
        first = a.textureID();
        EXPECT_NE(a.textureID(), 0u);
        EXPECT_NE(a.textureID(), b.textureID());
        glDisable(GL_TEXTURE_2D);
        EXPECT_TRUE(a.selectTexture());
        EXPECT_EQ(boundTexture(), static_cast<GLint>(a.textureID()));
        EXPECT_TRUE(glIsTexture(a.textureID()));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "selecting does not enable texturing";
    }
    EXPECT_FALSE(glIsTexture(first)) << "the name is deleted with its owner";
}

TEST_F(kroGLTextureDeathTest, MisuseIsAProgrammingError) {
    const kroGLTexture texture;
    EXPECT_DEATH(kroGLTexture copy(texture), "\"false\".*kroGLTexture::kroGLTexture");
    kroRAMTexture cleared(newPatternRGBA(1, 1), 1, 1);
    cleared.clear();
    EXPECT_DEATH(kroGLTexture uploaded(cleared), "\"pImageRGBA != 0\".*kroGLTexture::loadTexture");
}

TEST(kroGLTextureDeathTestNoContext, GettingNoNameIsAProgrammingError) {
    // Re-executing the test binary gives a child that never made a context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kroGLTexture texture, "\"d_textureID != 0\".*kroGLTexture::kroGLTexture");
}
