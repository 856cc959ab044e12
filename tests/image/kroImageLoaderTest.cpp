#include "image/kroImageLoader.h"

#include <gtest/gtest.h>

namespace {
// A decoder that deposits a grey image of maxLen by 1 pixels and, like a careless decoder,
// does not drop the image it held before.
class kroCarelessDecoder : public kroImageLoader {
public:
    bool loadImage(const char*, int maxLen) override {
        setSize(maxLen, 1);
        setRGBA(new GLubyte[static_cast<std::size_t>(maxLen) * 4]());
        return true;
    }
};
} // namespace

TEST(kroImageLoader, StartsAndResetsToHoldingNoImage) {
    kroCarelessDecoder loader;
    EXPECT_EQ(loader.getWidth(), -1);
    EXPECT_EQ(loader.getHeight(), -1);
    ASSERT_TRUE(loader.loadImage("", 3));
    int width = 0;
    int height = 0;
    EXPECT_NE(loader.getRGBA(width, height), nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);

    loader.resetRGBA();
    EXPECT_EQ(loader.getWidth(), -1);
    EXPECT_EQ(loader.getHeight(), -1);
    EXPECT_EQ(loader.getRGBA(width, height), nullptr);
    loader.resetRGBA();
    // After a reset the decoder may deposit again.
    EXPECT_TRUE(loader.loadImage("", 2));
}

TEST(kroImageLoaderDeathTest, DepositingOverAHeldImageIsAProgrammingError) {
    kroCarelessDecoder loader;
    loader.loadImage("", 1);
    EXPECT_DEATH(loader.loadImage("", 1), "\"d_pImageRGBA == 0\".*kroImageLoader::setRGBA");
}
