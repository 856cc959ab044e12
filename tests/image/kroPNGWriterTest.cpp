// The PNG writer against an independent reader: ImageMagick decodes every file it writes.

#include "image/kroPNGWriter.h"
#include "tests/image/kroImageTestFiles.h"
#include "tests/support/kroTempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kWidth = 7; // odd, so that row padding would show
constexpr int kHeight = 5;

// Top row first; every pixel differs from every other in each channel's pattern.
kroBytes pictureRGB() {
    kroBytes rgb;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            rgb.push_back(static_cast<unsigned char>(30 * x + 5));
            rgb.push_back(static_cast<unsigned char>(50 * y + 3));
            rgb.push_back(static_cast<unsigned char>(17 * x + 41 * y + 1));
        }
    return rgb;
}

kroBytes flipped(const kroBytes& rgb) {
    kroBytes result;
    const std::size_t rowBytes = kWidth * 3;
    for (int row = kHeight - 1; row >= 0; --row)
        result.insert(result.end(), rgb.begin() + row * rowBytes,
                      rgb.begin() + (row + 1) * rowBytes);
    return result;
}

// A hidden name in the directory, which only a temporary file the writer left behind has;
// empty when there is none.
std::string leftOver(const kroTempDirectory& directory) {
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(directory.path()))
        if (entry.path().filename().string()[0] == '.')
            return entry.path().filename().string();
    return "";
}

class kroPNGWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runCommand("convert -version > /dev/null"))
            << "ImageMagick's convert is needed (Debian package imagemagick)";
    }

    // The file's size and pixels as ImageMagick decodes them, top row first.
    std::string sizeOf(const std::string& png) {
        const std::string sizeFile = d_dir.file("size.txt");
        EXPECT_TRUE(
            runCommand("identify -format '%m %wx%h %[channels]' " + png + " > " + sizeFile));
        const kroBytes bytes = readBytes(sizeFile);
        return std::string(bytes.begin(), bytes.end());
    }
    kroBytes pixelsOf(const std::string& png) {
        const std::string raw = d_dir.file("pixels.rgb");
        EXPECT_TRUE(runCommand("convert " + png + " -depth 8 rgb:" + raw));
        return readBytes(raw);
    }

    kroTempDirectory d_dir;
};

TEST_F(kroPNGWriterTest, WritesRowsFromTheTopWhicheverOrderTheyCameIn) {
    const kroBytes picture = pictureRGB();
    struct Case {
        const char* d_name;
        kroBytes d_pixels;
        kroPNGWriter::RowOrder d_order;
    };
    const Case cases[] = {
        {"top-down.png", picture, kroPNGWriter::RowOrder::TopDown},
        {"bottom-up.png", flipped(picture), kroPNGWriter::RowOrder::BottomUp},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_name);
        const std::string path = d_dir.file(entry.d_name);
        kroPNGWriter writer;
        ASSERT_TRUE(writer.write(path, kWidth, kHeight, entry.d_pixels.data(), entry.d_order))
            << writer.error();
        EXPECT_TRUE(writer.error().empty());
        EXPECT_EQ(sizeOf(path), "PNG 7x5 srgb");
        EXPECT_EQ(pixelsOf(path), picture);
        EXPECT_EQ(leftOver(d_dir), "");
    }
}

TEST_F(kroPNGWriterTest, ReplacesAnOlderFile) {
    const std::string path = d_dir.file("picture.png");
    writeBytes(path, kroBytes{'o', 'l', 'd'});
    const kroBytes picture = pictureRGB();
    kroPNGWriter writer;
    ASSERT_TRUE(
        writer.write(path, kWidth, kHeight, picture.data(), kroPNGWriter::RowOrder::TopDown))
        << writer.error();
    EXPECT_EQ(pixelsOf(path), picture);
}

TEST_F(kroPNGWriterTest, FailsWithAReasonAndLeavesNothingBehind) {
    const kroBytes picture = pictureRGB();
    // A directory that does not exist, and a name taken by a directory.
    const std::string missing = d_dir.file("no-such-directory/picture.png");
    const std::string taken = d_dir.file("taken");
    std::filesystem::create_directory(taken);
    for (const std::string& path : {missing, taken}) {
        SCOPED_TRACE(path);
        kroPNGWriter writer;
        EXPECT_FALSE(
            writer.write(path, kWidth, kHeight, picture.data(), kroPNGWriter::RowOrder::TopDown));
        EXPECT_FALSE(writer.error().empty());
        EXPECT_EQ(leftOver(d_dir), "");
    }
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    // A writer that failed once writes the next file and forgets the error.
    kroPNGWriter writer;
    EXPECT_FALSE(
        writer.write(missing, kWidth, kHeight, picture.data(), kroPNGWriter::RowOrder::TopDown));
    EXPECT_TRUE(writer.write(d_dir.file("fine.png"), kWidth, kHeight, picture.data(),
                             kroPNGWriter::RowOrder::TopDown));
    EXPECT_TRUE(writer.error().empty());
}

TEST_F(kroPNGWriterTest, WritesThroughANameThatIsNoPlainFileAndLeavesItAsItWas) {
    // Renaming a finished file over such a name would put a file in place of a pipe, a link or
    // a device (as root, /dev/stdout or /dev/full themselves).
    const kroBytes picture = pictureRGB();
    namespace fs = std::filesystem;

    // A pipe: what comes out of it is the picture. The reader is open before the writer, so
    // that opening for writing does not wait; the small picture fits in the pipe's buffer.
    const std::string pipe = d_dir.file("pipe.png");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    kroPNGWriter pipeWriter;
    EXPECT_TRUE(
        pipeWriter.write(pipe, kWidth, kHeight, picture.data(), kroPNGWriter::RowOrder::TopDown))
        << pipeWriter.error();
    kroBytes fromPipe;
    unsigned char buffer[4096];
    for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;)
        fromPipe.insert(fromPipe.end(), buffer, buffer + count);
    close(reader);
    EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
    const std::string copy = d_dir.file("from-pipe.png");
    writeBytes(copy, fromPipe);
    EXPECT_EQ(pixelsOf(copy), picture);

    // A symbolic link to a file: the file gets the picture, the link stays.
    const std::string target = d_dir.file("target.png");
    writeBytes(target, kroBytes{'o', 'l', 'd'});
    const std::string link = d_dir.file("link.png");
    fs::create_symlink(target, link);
    kroPNGWriter linkWriter;
    EXPECT_TRUE(
        linkWriter.write(link, kWidth, kHeight, picture.data(), kroPNGWriter::RowOrder::TopDown))
        << linkWriter.error();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(pixelsOf(target), picture);

    // A link to a device that takes nothing: the failure is reported and both stay.
    const std::string full = d_dir.file("full.png");
    fs::create_symlink("/dev/full", full);
    kroPNGWriter fullWriter;
    EXPECT_FALSE(
        fullWriter.write(full, kWidth, kHeight, picture.data(), kroPNGWriter::RowOrder::TopDown));
    EXPECT_FALSE(fullWriter.error().empty());
    EXPECT_TRUE(fs::is_symlink(full));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(leftOver(d_dir), "");
}

TEST(kroPNGWriterDeathTest, RefusesAnEmptyPicture) {
    const unsigned char pixel[3] = {1, 2, 3};
    kroPNGWriter writer;
    EXPECT_DEATH(writer.write("unused.png", 0, 1, pixel, kroPNGWriter::RowOrder::TopDown),
                 "width > 0 && height > 0");
    EXPECT_DEATH(writer.write("unused.png", 1, 1, nullptr, kroPNGWriter::RowOrder::TopDown),
                 "pixels != nullptr");
}
} // namespace
