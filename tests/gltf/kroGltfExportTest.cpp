// Writing the file: a success replaces what was there, every failure keeps it, and the panel's
// names never take an existing file's.

#include "gltf/kroGltfExport.h"

#include "tests/gltf/kroGltfReader.h"
#include "tests/support/kroTempDirectory.h"
#include "tests/support/kroTextFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

const std::string kOld = "an older file";

// A texture of one grey texel.
const unsigned char kTexel[4] = {128, 128, 128, 255};
const kroGltfTexture kTexture{kTexel, 1, 1};

// In a death test's child: exports with files limited to a few blocks, far less than the file,
// and exits with status 1 and the error on standard error when the export fails. Beyond the limit
// the system sends SIGXFSZ, which would end the process; ignored, the write fails with EFBIG as
// it would with ENOSPC on a full disk.
[[noreturn]] void exportWithASmallDisk(const std::string& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16384, 16384};
    setrlimit(RLIMIT_FSIZE, &limit);
    kroGltfExport exporter;
    const bool written = exporter.write(path, kTexture, kroGltfSource::ofPreset(5));
    std::fprintf(stderr, "%s\n", exporter.error().c_str());
    std::exit(written ? 0 : 1);
}

class kroGltfExportTest : public ::testing::Test {
protected:
    kroTempDirectory d_dir;
};

TEST_F(kroGltfExportTest, ReplacesAnOlderFileWithTheWholeTentacle) {
    const std::string path = d_dir.file("tentacle.glb");
    writeText(path, kOld);
    kroGltfExport exporter;
    ASSERT_TRUE(exporter.write(path, kTexture, kroGltfSource::ofPreset(2))) << exporter.error();
    EXPECT_EQ(exporter.error(), "");
    EXPECT_EQ(readText(path).substr(0, 4), "glTF");
    EXPECT_EQ(kroGltfReader::load(path).meshes.size(), 1u);
    EXPECT_FALSE(fs::exists(path + ".partial"));
}

TEST_F(kroGltfExportTest, AFileThatCannotBeWrittenKeepsTheOldOne) {
    const std::string file = d_dir.file("file");
    writeText(file, kOld);
    const std::string taken = d_dir.file("taken");
    fs::create_directory(taken);
    const std::string readOnly = d_dir.file("read-only");
    fs::create_directory(readOnly);
    const std::string inReadOnly = readOnly + "/t.glb";
    writeText(inReadOnly, kOld);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        std::string d_path;
        std::string d_reason;
    };
    std::vector<Case> cases = {
        {d_dir.file("no-such-directory/t.glb"), "No such file or directory"},
        {file + "/t.glb", "Not a directory"},
        {taken, "Is a directory"},
    };
    // Permissions do not stop the superuser.
    if (geteuid() != 0)
        cases.push_back({inReadOnly, "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_path);
        kroGltfExport exporter;
        EXPECT_FALSE(exporter.write(c.d_path, kTexture, kroGltfSource::ofPreset(1)));
        EXPECT_EQ(exporter.error(), "cannot write " + c.d_path + ": " + c.d_reason);
        EXPECT_FALSE(fs::exists(c.d_path + ".partial"));
    }
    EXPECT_EQ(readText(file), kOld);
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_TRUE(fs::is_empty(taken));
    EXPECT_EQ(readText(inReadOnly), kOld);
    fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(kroGltfExportTest, ADiskThatFillsKeepsTheOldFile) {
    const std::string path = d_dir.file("tentacle.glb");
    writeText(path, kOld);
    EXPECT_EXIT(exportWithASmallDisk(path), ::testing::ExitedWithCode(1),
                "cannot write .*tentacle.glb: File too large");
    EXPECT_EQ(readText(path), kOld);
    EXPECT_FALSE(fs::exists(path + ".partial"));
}

TEST_F(kroGltfExportTest, TheFreeNameIsThePresetsOrTheNextNumberNotTaken) {
    const std::string directory = d_dir.path().string();
    EXPECT_EQ(kroGltfExport::freePath(directory, 3), d_dir.file("tarvik-preset-3.glb"));
    writeText(d_dir.file("tarvik-preset-3.glb"), kOld);
    EXPECT_EQ(kroGltfExport::freePath(directory, 3), d_dir.file("tarvik-preset-3-2.glb"));
    // A link to nothing takes its name too; a directory as well.
    fs::create_symlink(d_dir.file("nowhere"), d_dir.file("tarvik-preset-3-2.glb"));
    fs::create_directory(d_dir.file("tarvik-preset-3-3.glb"));
    EXPECT_EQ(kroGltfExport::freePath(directory, 3), d_dir.file("tarvik-preset-3-4.glb"));
    EXPECT_EQ(kroGltfExport::freePath(directory, 1), d_dir.file("tarvik-preset-1.glb"));
}

TEST_F(kroGltfExportTest, ANewFileNeverReplacesOneMadeUnderItsNameMeanwhile) {
    // Another program (or a second demo) takes each name just as the file would go in: the
    // files it made stay, and the tentacle goes under the next free name.
    const std::string directory = d_dir.path().string();
    std::vector<std::string> tried;
    kroGltfExport exporter;
    exporter.setBeforeLink([&tried](const std::string& name) {
        tried.push_back(name);
        if (tried.size() <= 2)
            writeText(name, kOld);
    });
    std::string path;
    ASSERT_TRUE(exporter.writeNew(directory, kTexture, kroGltfSource::ofPreset(4), path))
        << exporter.error();
    EXPECT_EQ(tried, (std::vector<std::string>{d_dir.file("tarvik-preset-4.glb"),
                                               d_dir.file("tarvik-preset-4-2.glb"),
                                               d_dir.file("tarvik-preset-4-3.glb")}));
    EXPECT_EQ(path, d_dir.file("tarvik-preset-4-3.glb"));
    EXPECT_EQ(readText(d_dir.file("tarvik-preset-4.glb")), kOld);
    EXPECT_EQ(readText(d_dir.file("tarvik-preset-4-2.glb")), kOld);
    EXPECT_EQ(kroGltfReader::load(path).meshes.size(), 1u);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(d_dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 3u) << "a temporary file was left";

    // A name that cannot be written for another reason is not passed over.
    tried.clear();
    EXPECT_FALSE(exporter.writeNew(d_dir.file("no-such-directory"), kTexture,
                                   kroGltfSource::ofPreset(4), path));
    EXPECT_EQ(exporter.error(), "cannot write " + d_dir.file("no-such-directory") +
                                    "/tarvik-preset-4.glb: No such file or directory");
}

TEST(kroGltfExportWorkingDirectoryTest, TheFreeNameIsRelativeWithoutADirectory) {
    kroTempDirectory dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const std::string first = kroGltfExport::freePath("", 2);
    writeText("tarvik-preset-2.glb", kOld);
    const std::string second = kroGltfExport::freePath("", 2);
    fs::current_path(before);
    EXPECT_EQ(first, "tarvik-preset-2.glb");
    EXPECT_EQ(second, "tarvik-preset-2-2.glb");
}
} // namespace
