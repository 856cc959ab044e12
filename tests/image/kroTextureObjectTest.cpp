/*
 * Compares the texture object with what GL reports about the bound texture: its filters, wrap
 * modes, level sizes and texels. Pixels reach the object in a kroRAMTexture block or from a
 * loader, are shared or duplicated by copies, and go to GL on upload. The queries see only the
 * texture that is bound, so the object under test has to be selected, or left bound by its upload
 * or construction, before they run. The objects count themselves as users of their block, and the
 * last one deletes it.
 */
#include "image/kroTextureObject.h"
#include "image/kroTargaLoader.h"
#include "tests/image/kroImageTestFiles.h"
#include "tests/image/kroTextureQueries.h"
#include "tests/support/kroGLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
using kroTextureObjectTest = kroGLTest;
using kroTextureObjectDeathTest = kroGLTest;

// Returns a copy of the bytes, so that a test can still compare them after an owner of the block
// is gone.
std::vector<GLubyte> blockPixels(const kroRAMTexture& block) {
    return std::vector<GLubyte>(block.getImageRGBA(),
                                block.getImageRGBA() +
                                    static_cast<std::size_t>(block.width()) * block.height() * 4);
}

// A loader holding a 4 by 2 image of depth 32.
void loadSmallImage(kroTargaLoader& loader) {
    kroBytes pixels(4 * 2 * 4);
    // The values run from 1 to 3 × 31 + 1 = 94 without wrapping, so all 32 bytes differ and a
    // swapped channel, pixel or row would show.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(3 * i + 1);
    const kroBytes block = targaBlock(4, 2, 32, pixels);
    // A failed ASSERT_TRUE only returns from this helper, and the calling test carries on.
    ASSERT_TRUE(loader.loadImage(reinterpret_cast<const char*>(block.data()),
                                 static_cast<int>(block.size())));
}
} // namespace

TEST_F(kroTextureObjectTest, FromABlockItCountsItselfButUploadsOnlyWhenAsked) {
    // The test does not delete the block: the texture becomes its one user and disposes of it when
    // destroyed.
    auto* pBlock = new kroRAMTexture(newPatternRGBA(8, 8), 8, 8);
    kroTextureObject texture(pBlock, GL_NEAREST, GL_NEAREST);
    EXPECT_EQ(pBlock->refCount(), 1);
    EXPECT_EQ(texture.ramTexture(), pBlock);

    EXPECT_TRUE(texture.select());
    EXPECT_NE(boundTexture(), 0);
    EXPECT_EQ(boundLevelWidth(0), 0) << "an empty texture until loadRAMIntoGL";

    EXPECT_TRUE(texture.loadRAMIntoGL(0, 0));
    EXPECT_EQ(boundLevelWidth(0), 8);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(boundLevelTexels(0), blockPixels(*pBlock));
}

TEST_F(kroTextureObjectTest, SharedCopiesCountTheBlockAndTheLastOneDeletesIt) {
    // Held by pointer so that the source can be destroyed while its copy is still in use.
    auto pSource = std::make_unique<kroTextureObject>(new kroRAMTexture(newPatternRGBA(4, 4), 4, 4),
                                                      GL_NEAREST, GL_NEAREST);
    pSource->loadRAMIntoGL(0, 0);
    const kroRAMTexture* pBlock = pSource->ramTexture();
    const std::vector<GLubyte> pixels = blockPixels(*pBlock);

    kroTextureObject copy(*pSource);
    EXPECT_EQ(copy.ramTexture(), pBlock);
    EXPECT_EQ(pBlock->refCount(), 2);
    // An object's GL name is read through the binding, so each object is selected just before
    // boundTexture is called.
    pSource->select();
    const GLint sourceName = boundTexture();
    copy.select();
    EXPECT_NE(boundTexture(), sourceName) << "each object has a name of its own";
    EXPECT_EQ(boundLevelTexels(0), pixels) << "the copy was uploaded";

    // Takes the count from 2 to 1. As it does not reach 0, the block has to stay.
    pSource.reset();
    EXPECT_EQ(pBlock->refCount(), 1);
    // The pixels are still alive for the copy (the sanitizer build would catch a use after
    // free), and a new upload still finds them.
    EXPECT_EQ(blockPixels(*copy.ramTexture()), pixels);
    EXPECT_TRUE(copy.loadRAMIntoGL(0, 0));
    EXPECT_EQ(boundLevelTexels(0), pixels);
    // The copy, destroyed last, deletes the block: the leak checker reports it otherwise.
}

TEST_F(kroTextureObjectTest, UnsharedCopyOwnsAnIdenticalBlock) {
    const kroTextureObject source(new kroRAMTexture(newPatternRGBA(4, 4), 4, 4));
    const kroTextureObject copy(source, false);
    ASSERT_NE(copy.ramTexture(), source.ramTexture());
    // Still 1, because an unshared copy counts itself on its own block and leaves the source's
    // count alone.
    EXPECT_EQ(source.ramTexture()->refCount(), 1);
    EXPECT_EQ(copy.ramTexture()->refCount(), 1);
    EXPECT_EQ(blockPixels(*copy.ramTexture()), blockPixels(*source.ramTexture()));
}

TEST_F(kroTextureObjectTest, CopiesInheritFiltersThatAreNotGivenAndAlwaysTheWrapModes) {
    struct Case {
        long magFilter, minFilter;
        GLint expectedMag, expectedMin;
    };
    // A filter of 0 means not given, and the source's filter is used instead. In the second row
    // the copy magnifies with its own GL_LINEAR but minifies with the source's
    // GL_NEAREST_MIPMAP_NEAREST.
    const Case cases[] = {
        {0, 0, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {GL_LINEAR, 0, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST},
        {0, GL_LINEAR, GL_NEAREST, GL_LINEAR},
        {GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
    };
    // GL_CLAMP differs from GL's default of GL_REPEAT, so a copy that failed to inherit the wrap
    // modes would be noticed.
    const kroTextureObject source(new kroRAMTexture(newPatternRGBA(4, 4), 4, 4), GL_NEAREST,
                                  GL_NEAREST_MIPMAP_NEAREST, GL_CLAMP, GL_CLAMP);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "copy filters " << c.magFilter << ", " << c.minFilter);
        for (const bool share : {true, false}) {
            const kroTextureObject copy(source, share, c.magFilter, c.minFilter);
            copy.select();
            EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), c.expectedMag);
            EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), c.expectedMin);
            EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
            EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
        }
    }
}

TEST_F(kroTextureObjectTest, TakingOverMovesTheLoadersPixelsAndCopyingLeavesThem) {
    for (const bool takeOver : {true, false}) {
        SCOPED_TRACE(takeOver ? "take over" : "copy");
        kroTargaLoader loader;
        loadSmallImage(loader);
        int width = 0;
        int height = 0;
        const GLubyte* pLoaderRGBA = loader.getRGBA(width, height);
        // Taken before the texture is built, since a take-over leaves the loader with no pixels to
        // compare against. It holds 4 × 2 × 4 = 32 bytes.
        const std::vector<GLubyte> pixels(pLoaderRGBA, pLoaderRGBA + width * height * 4);

        const kroTextureObject texture(loader, takeOver, 0, GL_NEAREST, GL_REPEAT, GL_REPEAT);
        const kroRAMTexture* pBlock = texture.ramTexture();
        EXPECT_EQ(pBlock->refCount(), 1);
        EXPECT_EQ(pBlock->width(), 4);
        EXPECT_EQ(pBlock->height(), 2);
        EXPECT_EQ(blockPixels(*pBlock), pixels);
        EXPECT_EQ(boundLevelTexels(0), pixels) << "uploaded";
        if (takeOver) {
            EXPECT_EQ(pBlock->getImageRGBA(), pLoaderRGBA) << "moved, not copied";
            EXPECT_EQ(loader.getRGBA(width, height), nullptr);
            EXPECT_EQ(loader.getWidth(), -1);
            EXPECT_EQ(loader.getHeight(), -1);
        } else {
            // The texture works on a second buffer, while the loader keeps its own at the same
            // address with the same bytes.
            EXPECT_NE(pBlock->getImageRGBA(), pLoaderRGBA);
            EXPECT_EQ(loader.getRGBA(width, height), pLoaderRGBA);
            EXPECT_EQ(std::vector<GLubyte>(pLoaderRGBA, pLoaderRGBA + width * height * 4), pixels);
        }
    }
}

TEST_F(kroTextureObjectTest, SettingsReachGLOnlyAtTheNextUpload) {
    kroTextureObject texture(new kroRAMTexture(newPatternRGBA(4, 4), 4, 4), GL_LINEAR, GL_LINEAR);
    texture.loadRAMIntoGL(0, 0);

    texture.setTextureQuality(GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST);
    texture.setWrapMode(GL_CLAMP, GL_CLAMP);
    // Selecting binds the texture without sending the new settings, so GL still reports those of
    // the first upload.
    texture.select();
    EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);

    // Filters given to one upload are not kept.
    texture.loadRAMIntoGL(GL_LINEAR, GL_LINEAR);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    // GL_LINEAR uses no mipmaps, and neither upload so far has made a level 1.
    EXPECT_EQ(boundLevelWidth(1), 0);

    // The zeros bring back the filters stored by setTextureQuality, which the previous upload
    // overrode for itself alone.
    texture.loadRAMIntoGL(0, 0);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    // The chain halves the width from 4 to 2 to 1, so a level 2 of width 1 shows that it was built
    // down to its end.
    EXPECT_EQ(boundLevelWidth(2), 1) << "the mipmap chain of the stored filter";
}

TEST_F(kroTextureObjectDeathTest, MisuseIsAProgrammingError) {
    EXPECT_DEATH(kroTextureObject texture(nullptr), "\"pRAMTexture != 0\"");
    // A loader that has loaded nothing has no pixels to move or to copy, so both modes have to
    // stop at the same assertion.
    kroTargaLoader empty;
    EXPECT_DEATH(kroTextureObject texture(empty, true, 0, 0, GL_REPEAT, GL_REPEAT),
                 "\"pImageRGBA != 0\"");
    EXPECT_DEATH(kroTextureObject texture(empty, false, 0, 0, GL_REPEAT, GL_REPEAT),
                 "\"pImageRGBA != 0\"");
}
