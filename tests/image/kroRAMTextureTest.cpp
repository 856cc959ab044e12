/*
 * Checks who owns the pixels of a kroRAMTexture as it is copied, refilled, cleared and destroyed.
 * A buffer passed in becomes the block's to free, so the tests free none themselves. The user
 * count is separate: a copy starts without users, and a block has to be back at zero users before
 * it is destroyed.
 */
#include "image/kroRAMTexture.h"
#include "tests/image/kroTextureQueries.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(kroRAMTexture, CopyHasItsOwnPixelsAndNoUsers) {
    kroRAMTexture original(newPatternRGBA(3, 2), 3, 2);
    // With one user counted, a copy that took the count along would report 1 instead of 0. The
    // count is lowered again afterwards because the destructor asserts that it is 0.
    original.incrementRefCount();
    const kroRAMTexture copy(original);
    original.decrementRefCount();

    EXPECT_EQ(copy.width(), 3);
    EXPECT_EQ(copy.height(), 2);
    EXPECT_EQ(copy.refCount(), 0);
    ASSERT_NE(copy.getImageRGBA(), nullptr);
    EXPECT_NE(copy.getImageRGBA(), original.getImageRGBA());
    EXPECT_EQ(std::memcmp(copy.getImageRGBA(), original.getImageRGBA(), 3 * 2 * 4), 0);
}

TEST(kroRAMTexture, SetAndClearReplaceAndFreeThePixels) {
    kroRAMTexture block(newPatternRGBA(2, 2), 2, 2);
    // The sanitizer build reports the first buffer as a leak if set does not free it.
    GLubyte* pOther = newPatternRGBA(4, 1);
    EXPECT_TRUE(block.set(pOther, 4, 1));
    EXPECT_EQ(block.getImageRGBA(), pOther);
    EXPECT_EQ(block.width(), 4);
    EXPECT_EQ(block.height(), 1);

    // Adopting the buffer it holds must not free it first.
    EXPECT_TRUE(block.set(pOther, 2, 2));
    // Both sides read the same byte, the last of 2 × 2 × 4 = 16, so the read itself is the check:
    // AddressSanitizer reports it if set freed the buffer.
    EXPECT_EQ(block.getImageRGBA()[15], pOther[15]);

    block.clear();
    EXPECT_EQ(block.getImageRGBA(), nullptr);
    EXPECT_EQ(block.width(), 0);
    EXPECT_EQ(block.height(), 0);
    block.clear();
}

TEST(kroRAMTexture, AnEmptyBlockIsAnEmptyTexture) {
    struct Case {
        int width;
        int height;
    };
    const Case cases[] = {{0, 5}, {5, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
        // An array new of length 0 still returns a non-null pointer, so the block's null check
        // passes with no bytes behind it.
        GLubyte* pEmpty = new GLubyte[0];
        const kroRAMTexture block(pEmpty, c.width, c.height);
        EXPECT_EQ(block.getImageRGBA(), pEmpty);
        EXPECT_EQ(block.width(), c.width);
        EXPECT_EQ(block.height(), c.height);
        const kroRAMTexture copy(block);
        EXPECT_EQ(copy.width(), c.width);
        EXPECT_EQ(copy.height(), c.height);

        kroRAMTexture replaced(newPatternRGBA(2, 2), 2, 2);
        EXPECT_TRUE(replaced.set(new GLubyte[0], c.width, c.height));
        EXPECT_EQ(replaced.width(), c.width);
        EXPECT_EQ(replaced.height(), c.height);
    }
}

TEST(kroRAMTextureDeathTest, MisuseIsAProgrammingError) {
    EXPECT_DEATH(kroRAMTexture(nullptr, 1, 1), "\"pImageRGBA != 0\".*kroRAMTexture::set");
    EXPECT_DEATH(kroRAMTexture(newPatternRGBA(1, 1), -1, 1), "\"width >= 0 && height >= 0\"");
    EXPECT_DEATH(kroRAMTexture(newPatternRGBA(1, 1), 1, -1), "\"width >= 0 && height >= 0\"");
    EXPECT_DEATH(
        {
            auto* pBlock = new kroRAMTexture(newPatternRGBA(1, 1), 1, 1);
            pBlock->incrementRefCount();
            delete pBlock;
        },
        "\"d_refCount == 0\".*kroRAMTexture::~kroRAMTexture");
}
