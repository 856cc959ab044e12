// Where the demo looks for its texture: the program path's directory, the executable's, and the
// installed data directory beside the executable's.

#include "io/kroTexturePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Paths = std::vector<std::string>;

TEST(kroTexturePaths, TryTheProgramPathThenTheExecutableThenTheInstalledDataOnce) {
    struct Case {
        const char* d_programPath;
        const char* d_executablePath;
        Paths d_expected;
    };
    const Case cases[] = {
        // Installed, started through PATH: the program path names no directory.
        {"tarvik", "/usr/bin/tarvik", {"/usr/bin/tentacle.tga", "/usr/share/tarvik/tentacle.tga"}},
        {"",
         "/opt/tarvik/bin/tarvik",
         {"/opt/tarvik/bin/tentacle.tga", "/opt/tarvik/share/tarvik/tentacle.tga"}},
        // Started through a link in /usr/local/bin to a program installed elsewhere.
        {"/usr/local/bin/tarvik",
         "/opt/tarvik/bin/tarvik",
         {"/usr/local/bin/tentacle.tga", "/opt/tarvik/bin/tentacle.tga",
          "/opt/tarvik/share/tarvik/tentacle.tga"}},
        // The build tree: the texture lies beside the program.
        {"./tarvik",
         "/work/build/app/tarvik",
         {"./tentacle.tga", "/work/build/app/tentacle.tga",
          "/work/build/share/tarvik/tentacle.tga"}},
        {"/opt/tarvik/bin/tarvik",
         "/opt/tarvik/bin/tarvik",
         {"/opt/tarvik/bin/tentacle.tga", "/opt/tarvik/share/tarvik/tentacle.tga"}},
        // No executable known: the program path's directory stands in for it.
        {"build/app/tarvik", "", {"build/app/tentacle.tga", "build/share/tarvik/tentacle.tga"}},
        {"dir.v2/sub/", "", {"dir.v2/sub/tentacle.tga", "dir.v2/share/tarvik/tentacle.tga"}},
        {"/tarvik", "", {"/tentacle.tga", "/share/tarvik/tentacle.tga"}},
        {"tarvik", "", {"tentacle.tga"}},
        // At the root there is nothing above bin/.
        {"/tarvik", "/tarvik", {"/tentacle.tga", "/share/tarvik/tentacle.tga"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kroTexturePaths(c.d_programPath, c.d_executablePath), c.d_expected)
            << c.d_programPath << " run as " << c.d_executablePath;
}

TEST(kroTexturePaths, OfAProgramStartedByNameAreBesideTheRunningExecutable) {
    const std::string directory = TARVIK_TEST_BINARY_DIR;
    const std::string above = directory.substr(0, directory.rfind('/') + 1);
    EXPECT_EQ(kroTexturePaths("test_io"),
              (Paths{directory + "/tentacle.tga", above + "share/tarvik/tentacle.tga"}));
    EXPECT_EQ(kroTexturePaths("/somewhere/tarvik"),
              (Paths{"/somewhere/tentacle.tga", directory + "/tentacle.tga",
                     above + "share/tarvik/tentacle.tga"}));
    EXPECT_EQ(kroRunningExecutablePath(), directory + "/test_io");
}

TEST(kroTexturePaths, TheTriedLinesNameEachPathOnALineOfItsOwnFitForATerminal) {
    EXPECT_EQ(kroTriedPaths({"/usr/bin/tentacle.tga", "odd\ndir\x1b[31m/tentacle.tga"}),
              "tried:\n  /usr/bin/tentacle.tga\n  odd\\ndir\\e[31m/tentacle.tga\n");
    EXPECT_EQ(kroTriedPaths({}), "tried:\n");
}

TEST(kroTexturePaths, KeepAProgramPathOfAnyLength) {
    const std::string directory = "/" + std::string(3000, 'd') + "/" + std::string(3000, 'e') + "/";
    EXPECT_EQ(kroTexturePaths(directory + "tarvik", ""),
              (Paths{directory + "tentacle.tga",
                     "/" + std::string(3000, 'd') + "/share/tarvik/tentacle.tga"}));
}
} // namespace
