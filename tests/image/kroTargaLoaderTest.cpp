/*
 * Feeds the loader TGA blocks built in memory and files in a temporary directory, then compares
 * the size and RGBA bytes it holds with values worked out by hand. Two kinds of failure are kept
 * apart: a block or file that is refused leaves the loader empty, while a path that cannot be read
 * leaves the earlier image in place. The tests that tell these apart therefore load a good image
 * first. Further tests cover the size limits, the hand-over of the buffer and the route from file
 * loading to loadImage.
 */
#include "image/kroTargaLoader.h"
#include "tests/image/kroImageTestFiles.h"
#include "tests/support/kroTempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {
// The decoded buffer, or empty when the loader holds no image.
kroBytes heldRGBA(const kroTargaLoader& loader) {
    int width = 0;
    int height = 0;
    const GLubyte* pImageRGBA = loader.getRGBA(width, height);
    if (pImageRGBA == nullptr)
        return {};
    // The cast makes the product a size_t before it can overflow an int. A 2 by 1 image gives 2 ×
    // 1 × 4 = 8 bytes.
    return kroBytes(pImageRGBA, pImageRGBA + static_cast<std::size_t>(width) * height * 4);
}

// The block in an allocation of exactly its size, so that AddressSanitizer reports any read
// beyond it.
bool decode(kroTargaLoader& loader, const kroBytes& block) {
    const auto pExact = std::make_unique<char[]>(block.size());
    std::copy(block.begin(), block.end(), pExact.get());
    // The temporary block is freed on return, so an image read back later has to lie in memory of
    // the loader's own.
    return loader.loadImage(pExact.get(), static_cast<int>(block.size()));
}

kroBytes concat(kroBytes a, const kroBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void expectEmpty(const kroTargaLoader& loader) {
    EXPECT_EQ(loader.getWidth(), -1);
    EXPECT_EQ(loader.getHeight(), -1);
    // 7 is neither the -1 of an empty loader nor the size of an image used here, so it shows that
    // getRGBA leaves its outputs alone when it returns null.
    int width = 7;
    int height = 7;
    EXPECT_EQ(loader.getRGBA(width, height), nullptr);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 7);
}

// A 2 by 1 image of depth 24 held by the loader before each refusal, to show it is dropped.
const kroBytes kSmallPixels = {10, 20, 30, 40, 50, 60};
const kroTargaHeader kSmallHeader = kroTargaHeader::trueColour(2, 1, 24);
// Has to stay below the two constants it is built from, since objects at namespace scope are
// initialised in the order they are defined. It comes to 18 + 2 × 1 × 3 = 24 bytes.
const kroBytes kSmallImage = targaBlock(kSmallHeader, kSmallPixels);
} // namespace

TEST(kroTargaLoader, DecodesHandMadeBlocks) {
    struct Case {
        const char* name;
        kroBytes block;
        int width;
        int height;
        kroBytes rgba;
    };
    // In the odd-width case a row takes 3 × 3 = 9 bytes, so a reader that padded rows to 12 would
    // start the second row three bytes late. In the image ID case the pixels start at 18 + 5 = 23,
    // and the 0xEE filler would show up in the result if the ID were not skipped.
    const Case cases[] = {
        {"24 bits: blue-green-red becomes red-green-blue, alpha 255",
         kSmallImage,
         2,
         1,
         {30, 20, 10, 255, 60, 50, 40, 255}},
        {"32 bits: alpha as stored", targaBlock(1, 1, 32, {1, 2, 3, 4}), 1, 1, {3, 2, 1, 4}},
        {"odd width: rows follow one another without padding",
         targaBlock(3, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}),
         3,
         2,
         {3,  2,  1,  255, 6,  5,  4,  255, 9,  8,  7,  255,
          13, 12, 11, 255, 16, 15, 14, 255, 19, 18, 17, 255}},
        {"image ID skipped: pixels from offset 23",
         targaBlock(kroTargaHeader::trueColour(1, 1, 24, 5),
                    {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 7, 8, 9}),
         1,
         1,
         {9, 8, 7, 255}},
        {"upper-left origin: rows stay in stored order",
         // Eight alpha bits.
         targaBlock(kroTargaHeader::trueColour(1, 2, 32, 0, kroTargaHeader::kUpperLeftOrigin | 8),
                    {1, 2, 3, 4, 5, 6, 7, 8}),
         1,
         2,
         {3, 2, 1, 4, 7, 6, 5, 8}},
        {"bytes after the pixel data ignored",
         concat(targaBlock(1, 1, 24, {1, 2, 3}), {0xAB, 0xCD, 'T', 'R', 'U', 'E', 0}),
         1,
         1,
         {3, 2, 1, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kroTargaLoader loader;
        ASSERT_TRUE(decode(loader, c.block));
        EXPECT_EQ(loader.getWidth(), c.width);
        EXPECT_EQ(loader.getHeight(), c.height);
        EXPECT_EQ(heldRGBA(loader), c.rgba);
    }
}

TEST(kroTargaLoader, RefusesUnusableBlocksAndIsLeftEmpty) {
    // Starts from a header the loader accepts and keeps the same six pixel bytes whatever the
    // patched header claims, so a refusal can be traced to the patched fields.
    const auto patched = [](std::function<void(kroTargaHeader&)> patch) {
        kroTargaHeader header = kSmallHeader;
        patch(header);
        return targaBlock(header, kSmallPixels);
    };
    struct Case {
        const char* name;
        kroBytes block;
    };
    // The first block has 17 bytes, one short of a header. The values of 256 have a zero low byte,
    // so a check that looked at that byte alone would miss them. An ID length of 1 asks for 18 + 1
    // + 6 = 25 bytes where there are 24, and a depth of 32 asks for 8 pixel bytes where there are
    // 6. Width 770 is 0x0302, whose low byte is the true width 2, so a reader that dropped the
    // high byte would accept it.
    const Case cases[] = {
        {"shorter than a header", kroBytes(kSmallImage.begin(), kSmallImage.begin() + 17)},
        {"colour map type 1", patched([](kroTargaHeader& h) { h.d_colourMapType = 1; })},
        {"colour-mapped", patched([](kroTargaHeader& h) { h.d_imageType = 1; })},
        {"greyscale", patched([](kroTargaHeader& h) { h.d_imageType = 3; })},
        {"run-length encoded", patched([](kroTargaHeader& h) { h.d_imageType = 10; })},
        {"first colour map entry 256",
         patched([](kroTargaHeader& h) { h.d_colourMapFirst = 256; })},
        {"colour map length", patched([](kroTargaHeader& h) { h.d_colourMapLength = 1; })},
        {"colour map entry size", patched([](kroTargaHeader& h) { h.d_colourMapEntrySize = 24; })},
        {"X origin 1", patched([](kroTargaHeader& h) { h.d_xOrigin = 1; })},
        {"Y origin 256", patched([](kroTargaHeader& h) { h.d_yOrigin = 256; })},
        {"width 0", patched([](kroTargaHeader& h) { h.d_width = 0; })},
        {"height 0", patched([](kroTargaHeader& h) { h.d_height = 0; })},
        {"depth 16", patched([](kroTargaHeader& h) { h.d_pixelDepth = 16; })},
        {"depth 8", patched([](kroTargaHeader& h) { h.d_pixelDepth = 8; })},
        {"depth 0", patched([](kroTargaHeader& h) { h.d_pixelDepth = 0; })},
        {"one pixel byte short", kroBytes(kSmallImage.begin(), kSmallImage.end() - 1)},
        {"the image ID leaves the pixels short",
         patched([](kroTargaHeader& h) { h.d_idLength = 1; })},
        {"32 bits claimed for 24-bit pixel data",
         patched([](kroTargaHeader& h) { h.d_pixelDepth = 32; })},
        // 255 + 18 + 65535 × 65535 × 4 bytes would overflow a 32-bit size.
        {"65535 by 65535 claimed", patched([](kroTargaHeader& h) {
             // Wrapped to a signed 32-bit value, that sum would be -524011, which a plain
             // comparison would find smaller than the 24 bytes of the block.
             h.d_idLength = 255;
             h.d_width = h.d_height = 65535;
             h.d_pixelDepth = 32;
         })},
        {"much larger than the block", patched([](kroTargaHeader& h) { h.d_width = 770; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kroTargaLoader loader;
        ASSERT_TRUE(decode(loader, kSmallImage));
        EXPECT_FALSE(decode(loader, c.block));
        expectEmpty(loader);
    }
}

TEST(kroTargaLoader, RefusesImagesOfAMebipixelOrMore) {
    struct Case {
        int width;
        int height;
        bool accepted;
    };
    // The limit is on the product, with 1024 × 1024 = 1048576 the first count refused. 1024 × 1023
    // = 1047552 lies below it, and 65535 × 17 = 1114095 lies above it although one side is short.
    const Case cases[] = {{1024, 1023, true}, {1024, 1024, false}, {65535, 17, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
        // The whole pixel data is there: only the pixel count can refuse it.
        const kroBytes block =
            targaBlock(c.width, c.height, 24, kroBytes(std::size_t(c.width) * c.height * 3, 0x40));
        kroTargaLoader loader;
        EXPECT_EQ(decode(loader, block), c.accepted);
        EXPECT_EQ(loader.getWidth(), c.accepted ? c.width : -1);
        EXPECT_EQ(loader.getHeight(), c.accepted ? c.height : -1);
    }
}

TEST(kroTargaLoader, ExtractHandsTheImageOverOnce) {
    kroTargaLoader loader;
    ASSERT_TRUE(decode(loader, kSmallImage));
    int width = 0;
    int height = 0;
    // The caller now owns the buffer and releases it with delete[]. Holding it in a unique_ptr
    // from the start also frees it if a later assertion ends the test.
    std::unique_ptr<GLubyte[]> pTaken(loader.extractRGBA(width, height));
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(kroBytes(pTaken.get(), pTaken.get() + 8),
              (kroBytes{30, 20, 10, 255, 60, 50, 40, 255}));
    expectEmpty(loader);

    // A second extraction has nothing to give, and must leave the outputs as they were just as
    // getRGBA does.
    width = 7;
    height = 7;
    EXPECT_EQ(loader.extractRGBA(width, height), nullptr);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 7);
}

TEST(kroTargaLoader, LoadsFilesAndKeepsItsImageWhenTheFileCannotBeRead) {
    kroTempDirectory dir;
    const std::string image = dir.file("image.tga");
    writeBytes(image, targaBlock(1, 1, 32, {1, 2, 3, 4}));
    const std::string empty = dir.file("empty.tga");
    writeBytes(empty, {});
    const std::string missing = dir.file("missing.tga");
    // Four ways for a file to yield no bytes: no path at all, no such file, a file of length 0 and
    // a directory.
    const char* const unreadable[] = {nullptr, missing.c_str(), empty.c_str(), dir.path().c_str()};

    kroTargaLoader loader;
    ASSERT_TRUE(loader.loadImageFromFile(image.c_str()));
    // One loader goes through the whole list, so its image has to survive each failure in turn.
    for (const char* path : unreadable) {
        SCOPED_TRACE(path == nullptr ? "null path" : path);
        EXPECT_FALSE(loader.loadImageFromFile(path));
        EXPECT_EQ(loader.getWidth(), 1);
        EXPECT_EQ(heldRGBA(loader), (kroBytes{3, 2, 1, 4}));
    }

    // A file that is read but refused is another matter: the header step drops the old image.
    const std::string greyscale = dir.file("grey.tga");
    // Size, depth and pixel bytes would make a valid image, which leaves the image type as the
    // reason for the refusal.
    kroTargaHeader grey = kroTargaHeader::trueColour(1, 1, 24);
    grey.d_imageType = 3;
    writeBytes(greyscale, targaBlock(grey, {1, 2, 3}));
    EXPECT_FALSE(loader.loadImageFromFile(greyscale.c_str()));
    expectEmpty(loader);
}

TEST(kroTargaLoader, RefusesFilesLongerThanTheLargestImageFromTheirSize) {
    // TGA 2.0 ends a file with an extension area of 495 bytes and a footer of 26.
    constexpr long long kExtensionAndFooter = 495 + 26;
    // The sum is 18 + 255 + 4194300 + 521 = 4195094 bytes. The limit may be higher but not lower,
    // or a valid file of the largest size would be turned away.
    EXPECT_GE(kroTargaLoader::kLargestFileLength, 18 + 255 + 1048575LL * 4 + kExtensionAndFooter)
        << "the largest image with the longest ID and the trailing areas fits";

    kroTempDirectory dir;
    // 1023 by 1025: 1048575 pixels, the most accepted.
    const kroTargaHeader largestHeader = kroTargaHeader::trueColour(1023, 1025, 32, 255);
    const kroBytes largest = targaBlock(
        largestHeader, kroBytes(255 + std::size_t(1048575) * 4 + kExtensionAndFooter, 0x40));
    struct Case {
        const char* name;
        kroBytes contents;
        // The file is extended (sparse, with zeros) to this length; 0 keeps it as written.
        long long length;
        // -1 marks a file that has to be refused, as that is the width an empty loader reports.
        int width;
    };
    // The second and third files differ by one trailing zero byte, and bytes after the pixels are
    // otherwise ignored, so only the length can decide between them. The last length, 2147483647,
    // is the largest that a 32-bit int holds, the type in which loadImage takes its length.
    const Case cases[] = {
        {"largest image, longest ID, extension area and footer", largest, 0, 1023},
        {"2 by 2 image extended to the longest length", targaBlock(2, 2, 24, kroBytes(12, 1)),
         kroTargaLoader::kLargestFileLength, 2},
        {"one byte longer", targaBlock(2, 2, 24, kroBytes(12, 1)),
         kroTargaLoader::kLargestFileLength + 1, -1},
        {"2 GiB", targaBlock(2, 2, 24, kroBytes(12, 1)), (1LL << 31) - 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("image.tga");
        writeBytes(path, c.contents);
        if (c.length != 0)
            std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.length));
        kroTargaLoader loader;
        // The image held beforehand shows that a file refused for its length empties the loader,
        // unlike one that cannot be read.
        ASSERT_TRUE(decode(loader, kSmallImage));
        EXPECT_EQ(loader.loadImageFromFile(path.c_str()), c.width != -1);
        EXPECT_EQ(loader.getWidth(), c.width);
        if (c.width == -1)
            expectEmpty(loader);
    }
}

TEST(kroTargaLoader, LoadImageFromFileDecodesThroughTheVirtualSlot) {
    // Records the call and passes it on to the base class, so that loading still succeeds. A
    // loadImageFromFile that decoded without the virtual call would leave d_calls at 0.
    struct Counting : kroTargaLoader {
        int d_calls = 0;
        int d_maxLen = 0;
        bool loadImage(const char* pData, int maxLen) override {
            ++d_calls;
            d_maxLen = maxLen;
            return kroTargaLoader::loadImage(pData, maxLen);
        }
    };
    kroTempDirectory dir;
    writeBytes(dir.file("image.tga"), kSmallImage);
    Counting loader;
    EXPECT_TRUE(loader.loadImageFromFile(dir.file("image.tga").c_str()));
    EXPECT_EQ(loader.d_calls, 1);
    // The length handed over is that of the whole file, 24 bytes, with no terminator counted in.
    EXPECT_EQ(loader.d_maxLen, static_cast<int>(kSmallImage.size()));
}

TEST(kroTargaLoaderDeathTest, NullBlockIsAProgrammingError) {
    kroTargaLoader loader;
    // A length of 0 does not excuse the null pointer: the assertion fires where a short but
    // non-null block would merely be refused.
    EXPECT_DEATH(loader.loadImage(nullptr, 0), "\"pData != 0\".*kroTargaLoader::loadImage");
}
