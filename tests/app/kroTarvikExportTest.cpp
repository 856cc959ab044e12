// The demo's --export as a user runs it: the real program without a display, its exit status,
// what it says and the file it leaves.

#include "demo/kroPreset.h"
#include "tests/app/kroChildProcess.h"
#include "tests/gltf/kroGltfReader.h"
#include "tests/support/kroTempDirectory.h"
#include "tests/support/kroTextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
constexpr int kExitTimeoutMs = 60000;
// Written into a file before a run that must fail, then read back to show that the failed export
// left it untouched.
const std::string kOld = "an older file";

using kroGltfReader::extra;
using kroGltfReader::load;

struct Result {
    // Stays -1 when the program did not start or end in time, which matches none of the statuses
    // 0, 1 and 2 that the tests expect.
    int d_status = -1;
    std::string d_error;
};

// The program with the arguments, with an empty DISPLAY: no X server could be reached.
Result run(const std::vector<std::string>& arguments) {
    kroChildProcess program(arguments, "");
    Result result;
    // ADD_FAILURE records the failure without leaving the calling test, which goes on with status
    // -1 and an empty error text. The ASSERT macros would not compile here, as they return no
    // value.
    if (!program.started() || !program.waitForExit(kExitTimeoutMs)) {
        ADD_FAILURE() << "did not end";
        return result;
    }
    result.d_status = program.exitCode();
    result.d_error = program.standardError();
    return result;
}

Result runTarvik(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{TARVIK_EXECUTABLE};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return run(arguments);
}

TEST(TarvikExport, WritesEveryPresetWithoutADisplay) {
    kroTempDirectory dir;
    for (int preset = 1; preset <= kroPresetCount; ++preset) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        // The same name serves every preset, so from the second pass on the export also has to
        // replace an existing file; a stale one would fail the preset check below.
        const std::string path = dir.file("t.glb");
        const Result result = runTarvik({"--preset", std::to_string(preset), "--export", path});
        EXPECT_EQ(result.d_status, 0);
        EXPECT_EQ(result.d_error, "");
        const tinygltf::Model model = load(path);
        EXPECT_EQ(extra(model, "preset"), preset);
        // Presets count from 1 on the command line and from 0 in the array: --preset 2 is
        // kroPresets[1].
        EXPECT_EQ(extra(model, "length"), kroPresets[preset - 1].d_length);
    }
}

TEST(TarvikExport, DashAndTheStandardOutputsNamesWriteToItAndMakeNoFile) {
    // "-" once made a file of that name in the working directory, unlike a screenshot's "-".
    for (const char* name : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(name);
        kroTempDirectory dir;
        // The child works in the empty temporary directory, so a file named - made by mistake
        // would turn up there and fail the is_empty check.
        kroChildProcess program({TARVIK_EXECUTABLE, "--preset", "2", "--export", name}, "",
                                dir.path().string());
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.waitForExit(kExitTimeoutMs));
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(program.standardError(), "");
        const std::string output = program.standardOutput();
        // load() takes a path, so the captured bytes go to a file first. It has to be removed
        // before the directory is checked, or it would count as one the program left.
        const std::string copy = dir.file("copy.glb");
        writeText(copy, output);
        EXPECT_EQ(extra(load(copy), "preset"), 2.0);
        fs::remove(copy);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(TarvikExport, TheShapeOptionsChangeWhatIsWrittenClampedAsTheKeysClamp) {
    kroTempDirectory dir;
    const std::string path = dir.file("t.glb");
    // Length 30 and bone radius ratio 0.5 are in range and come back as given; a base radius of -1
    // is raised to 0 and a bone length ratio of 2 lowered to 1. That last option also covers the
    // form with an equals sign.
    const Result result =
        runTarvik({"--preset", "2", "--length", "30", "--base-radius", "-1",
                   "--bone-length-ratio=2", "--bone-radius-ratio", "0.5", "--export", path});
    ASSERT_EQ(result.d_status, 0) << result.d_error;
    const tinygltf::Model model = load(path);
    EXPECT_EQ(extra(model, "preset"), 2.0);
    EXPECT_EQ(extra(model, "length"), 30.0);
    EXPECT_EQ(extra(model, "baseRadius"), 0.0);
    EXPECT_EQ(extra(model, "boneLengthRatio"), 1.0);
    EXPECT_EQ(extra(model, "boneRadiusRatio"), 0.5);
    // A tentacle of no width, 30 long: its tip, the highest point, at 30.
    const int positions = model.meshes.at(0).primitives.at(0).attributes.at("POSITION");
    EXPECT_EQ(model.accessors.at(static_cast<size_t>(positions)).maxValues.at(1), 30.0);
}

TEST(TarvikExport, AFileThatCannotBeWrittenGivesStatusOneAndKeepsTheOldOne) {
    kroTempDirectory dir;
    const std::string file = dir.file("file");
    writeText(file, kOld);
    const std::string taken = dir.file("taken");
    fs::create_directory(taken);
    const std::string old = dir.file("old.glb");
    writeText(old, kOld);
    struct Case {
        std::string d_path;
        std::string d_reason;
        std::vector<std::string> d_before; // what the program is started through
    };
    // A disk that fills: the file size limit stops the write part way through as a full disk
    // does. The shell ignores SIGXFSZ (which would end the program) before it starts the
    // program, which inherits that; the write then fails as it would with ENOSPC.
    const std::vector<std::string> smallDisk = {"/bin/bash", "-c",
                                                "trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$@\""};
    // bash counts ulimit -f in units of 1024 bytes, so the last case stops at 16384 bytes; the
    // export of preset 5 has to be larger than that for the case to fail as expected.
    const Case cases[] = {
        {dir.file("no-such-directory/t.glb"), "No such file or directory", {}},
        {file + "/t.glb", "Not a directory", {}},
        {taken, "Is a directory", {}},
        {old, "File too large", smallDisk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_path);
        std::vector<std::string> arguments = c.d_before;
        // With smallDisk in front, the program's path becomes $0 of the bash script and the
        // options become $@, so exec starts the same command that the other cases run directly.
        arguments.insert(arguments.end(),
                         {TARVIK_EXECUTABLE, "--preset", "5", "--export", c.d_path});
        const Result result = run(arguments);
        EXPECT_EQ(result.d_status, 1);
        EXPECT_EQ(result.d_error, "tarvik: cannot write " + c.d_path + ": " + c.d_reason + "\n");
        EXPECT_FALSE(fs::exists(c.d_path + ".partial"));
    }
    EXPECT_EQ(readText(file), kOld);
    EXPECT_TRUE(fs::is_empty(taken));
    EXPECT_EQ(readText(old), kOld);
}

TEST(TarvikExport, WithoutItsTextureSaysSoAndGivesStatusOne) {
    kroTempDirectory programDirectory;
    kroTempDirectory dir;
    const fs::path program = programDirectory.path() / "tarvik";
    // Only the executable is copied, so no tentacle.tga stands beside it.
    fs::copy_file(TARVIK_EXECUTABLE, program);
    const std::string path = dir.file("t.glb");
    writeText(path, kOld);
    const Result result = run({program.string(), "--export", path});
    EXPECT_EQ(result.d_status, 1);
    // rfind from position 0 can match only at the start: the message must begin with this path,
    // and further text may follow it.
    EXPECT_EQ(result.d_error.rfind("tarvik: cannot export without the texture; tried:\n  " +
                                       (programDirectory.path() / "tentacle.tga").string() + "\n",
                                   0),
              0u)
        << result.d_error;
    EXPECT_EQ(readText(path), kOld);
}

TEST(TarvikExport, NamesInItsMessagesHaveTheirControlCharactersEscaped) {
    // A name with a line end and a terminal's escape sequence would fake a line of the message
    // or drive the terminal.
    const std::string odd = "a\nb\x1b[31m";
    // The line end becomes a backslash and n, the escape character a backslash and e; the
    // printable characters stay as they are.
    const std::string shown = "a\\nb\\e[31m";
    kroTempDirectory dir;
    // The odd directory is not created yet, so the export fails and the message has to show its
    // name.
    const Result unwritable = runTarvik({"--export", dir.file(odd + "/t.glb")});
    EXPECT_EQ(unwritable.d_status, 1);
    EXPECT_EQ(unwritable.d_error, "tarvik: cannot write " + dir.file(shown + "/t.glb") +
                                      ": No such file or directory\n");

    kroTempDirectory programDirectory;
    const fs::path oddDirectory = programDirectory.path() / odd;
    fs::create_directory(oddDirectory);
    fs::copy_file(TARVIK_EXECUTABLE, oddDirectory / "tarvik");
    const Result untextured =
        run({(oddDirectory / "tarvik").string(), "--export", dir.file("t.glb")});
    EXPECT_EQ(untextured.d_status, 1);
    // Matching from the indent to the line end shows that the escaped path takes up one line of
    // the list.
    EXPECT_NE(untextured.d_error.find("  " + (programDirectory.path() / shown).string() +
                                      "/tentacle.tga\n"),
              std::string::npos)
        << untextured.d_error;
    EXPECT_EQ(untextured.d_error.find('\x1b'), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("t.glb")));
}

TEST(TarvikExport, AShapeValueThatIsNoNumberIsAUsageErrorAndWritesNothing) {
    kroTempDirectory dir;
    const std::string path = dir.file("t.glb");
    const Result result = runTarvik({"--length", "long", "--export", path});
    // Status 2 marks a command line that was refused, as against 1 for an export that was tried
    // and failed.
    EXPECT_EQ(result.d_status, 2);
    EXPECT_EQ(result.d_error, "tarvik: --length: 'long' is not a number\nTry 'tarvik --help'.\n");
    EXPECT_FALSE(fs::exists(path));
}
} // namespace
