/*
 * Runs kroFileLoader on real files in a temporary directory and checks what it holds through
 * length() and access(). A successful load must give the file's exact bytes, while a refused one
 * must leave length 0 and a null pointer even if a file was held before. The later tests cover the
 * states a loader moves through: replaced by a second load, handed over by extract(), or emptied
 * by discard().
 */
#include "image/kroFileLoader.h"
#include "tests/image/kroImageTestFiles.h"
#include "tests/support/kroTempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

namespace {
// Copies the loader's bytes and leaves the buffer with it. A null buffer becomes an empty vector,
// so a refused load can be compared with kroBytes().
kroBytes heldBytes(const kroFileLoader& loader) {
    const auto* pData = reinterpret_cast<const unsigned char*>(loader.access());
    return pData == nullptr ? kroBytes() : kroBytes(pData, pData + loader.length());
}

// The i / 256 term shifts the pattern by one in each block of 256: index 0 gives 0, and index 256
// gives 1792 + 1, which is 1 as a byte. A block repeated or read out of place therefore shows up
// in the comparison.
kroBytes countingBytes(std::size_t count) {
    kroBytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 256);
    return bytes;
}
} // namespace

TEST(kroFileLoader, ReadsEveryByteAsStored) {
    struct Case {
        const char* name;
        kroBytes contents;
    };
    const Case cases[] = {
        {"one byte", {0x41}},
        // Text-mode reading would turn CR LF into LF; a C-string copy would stop at the zero.
        {"line ends and zeros", {0x0D, 0x0A, 0x00, 0x0D, 0x00, 0x0A, 0xFF}},
        {"larger than a stream buffer", countingBytes(100000)},
    };
    kroTempDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("data.bin");
        writeBytes(path, c.contents);
        kroFileLoader loader(path.c_str());
        EXPECT_EQ(loader.length(), static_cast<int>(c.contents.size()));
        EXPECT_EQ(heldBytes(loader), c.contents);
    }
}

TEST(kroFileLoader, RefusesWhatCannotBeReadWholeAndIsLeftEmpty) {
    kroTempDirectory dir;
    const std::string previous = dir.file("previous.bin");
    writeBytes(previous, {1, 2, 3});
    const std::string empty = dir.file("empty.bin");
    writeBytes(empty, {});
    const std::string fifo = dir.file("fifo");
    // Without this stop, a failed mkfifo would leave a missing file, and the FIFO case would pass
    // for the wrong reason.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse, so it takes no disk space; its size does not fit the signed 32-bit byte count.
    const std::string huge = dir.file("huge.bin");
    writeBytes(huge, {});
    // The shift is done in uintmax_t because 2^31 is one more than a 32-bit int can hold.
    std::filesystem::resize_file(huge, std::uintmax_t(1) << 31);

    struct Case {
        const char* name;
        const char* path;
    };
    // The table keeps bare pointers, so this string is a named local that outlives it.
    const std::string missing = dir.file("missing.bin");
    const Case cases[] = {
        {"null path", nullptr},
        {"missing file", missing.c_str()},
        {"empty file", empty.c_str()},
        // stat reports a size but reading delivers nothing.
        {"directory", dir.path().c_str()},
        {"device", "/dev/null"},
        // Opening it would block until a writer came.
        {"FIFO", fifo.c_str()},
        {"2^31 bytes", huge.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with three bytes held proves that a refused load also drops the earlier file.
        kroFileLoader loader(previous.c_str());
        ASSERT_EQ(loader.length(), 3);
        EXPECT_FALSE(loader.load(c.path));
        EXPECT_EQ(loader.length(), 0);
        EXPECT_EQ(loader.access(), nullptr);

        // A constructor returns no result, so its failure shows only in the empty state.
        const kroFileLoader constructed(c.path);
        EXPECT_EQ(constructed.length(), 0);
        EXPECT_EQ(constructed.access(), nullptr);
    }
}

TEST(kroFileLoader, RefusesAFileLongerThanTheGivenMaximumUnread) {
    kroTempDirectory dir;
    const std::string path = dir.file("data.bin");
    writeBytes(path, countingBytes(10));
    struct Case {
        std::int32_t maxLength;
        bool loaded;
    };
    // The maximum is inclusive: ten bytes load with a limit of 10 and are refused with 9.
    const Case cases[] = {{10, true}, {11, true}, {9, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at most " << c.maxLength);
        kroFileLoader loader(path.c_str());
        ASSERT_EQ(loader.length(), 10);
        EXPECT_EQ(loader.load(path.c_str(), c.maxLength), c.loaded);
        EXPECT_EQ(heldBytes(loader), c.loaded ? countingBytes(10) : kroBytes());
        EXPECT_EQ(kroFileLoader(path.c_str(), c.maxLength).length(), c.loaded ? 10 : 0);
    }
}

TEST(kroFileLoader, LoadReplacesThePreviousFile) {
    kroTempDirectory dir;
    // Going from 1000 bytes to 2 would expose a stale length or leftover bytes.
    writeBytes(dir.file("long.bin"), countingBytes(1000));
    writeBytes(dir.file("short.bin"), {9, 8});
    kroFileLoader loader(dir.file("long.bin").c_str());
    EXPECT_TRUE(loader.load(dir.file("short.bin").c_str()));
    EXPECT_EQ(heldBytes(loader), (kroBytes{9, 8}));
}

TEST(kroFileLoader, ExtractHandsTheBufferOver) {
    kroTempDirectory dir;
    writeBytes(dir.file("data.bin"), {5, 6, 7});
    char* pData = nullptr;
    {
        kroFileLoader loader(dir.file("data.bin").c_str());
        pData = loader.extract();
        EXPECT_EQ(loader.length(), 0);
        EXPECT_EQ(loader.access(), nullptr);
        EXPECT_EQ(loader.extract(), nullptr);
    }
    // The loader is gone; the bytes must still be there, and are ours to free.
    ASSERT_NE(pData, nullptr);
    // The size is written out because extract() has already reset length() to 0; a caller who
    // needs it must read it first.
    EXPECT_EQ(std::memcmp(pData, "\x05\x06\x07", 3), 0);
    delete[] pData;
}

TEST(kroFileLoader, DiscardEmptiesAndIsHarmlessWhenRepeated) {
    kroTempDirectory dir;
    writeBytes(dir.file("data.bin"), {5, 6, 7});
    kroFileLoader loader(dir.file("data.bin").c_str());
    loader.discard();
    // This call, and later the destructor, meet a loader that holds nothing, where a pointer left
    // uncleared would be freed twice.
    loader.discard();
    EXPECT_EQ(loader.length(), 0);
    EXPECT_EQ(loader.access(), nullptr);
}
