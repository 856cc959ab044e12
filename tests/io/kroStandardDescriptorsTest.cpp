// A program started with a standard descriptor closed hands the number to the next file it
// opens: a picture or a message meant for the terminal would go into that file (or the X
// connection).

#include "io/kroStandardDescriptors.h"

#include "tests/io/kroChildRun.h"
#include "tests/support/kroTempDirectory.h"
#include "tests/support/kroTextFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {
void report(int fd, const std::string& text) {
    if (write(fd, text.data(), text.size()) < 0)
        _exit(3);
}

// What using each standard descriptor gives: "ok" or the error's number.
std::string use(int fd) {
    char byte = 'x';
    const ssize_t count = fd == STDIN_FILENO ? read(fd, &byte, 1) : write(fd, &byte, 1);
    return count >= 0 ? "ok" : std::to_string(errno);
}

TEST(kroStandardDescriptors, EachClosedOneIsTakenSoThatAFileOpensAboveThemAndUsingItStillFails) {
    struct Case {
        const char* d_name;
        bool d_closed[3];
    };
    const Case cases[] = {
        {"all three", {true, true, true}},
        {"the output alone", {false, true, false}},
        {"the input and the error", {true, false, true}},
        {"none", {false, false, false}},
    };
    kroTempDirectory dir;
    const std::string input = dir.file("input");
    writeText(input, "some input");
    const std::string sink = dir.file("sink");
    const std::string badDescriptor = std::to_string(EBADF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        const kroChildRun run = kroRunInChild([&](int reportFd) {
            // The reports go to a descriptor above the ones the test sets up.
            if (dup2(reportFd, 20) < 0)
                return 2;
            close(reportFd);
            // The number a new file gets while 0, 1 and 2 are open.
            const int above = open("/dev/null", O_RDONLY);
            close(above);
            for (int fd = 0; fd < 3; ++fd) {
                if (c.d_closed[fd]) {
                    close(fd);
                    continue;
                }
                const int file = open(fd == STDIN_FILENO ? input.c_str() : sink.c_str(),
                                      fd == STDIN_FILENO ? O_RDONLY : O_WRONLY | O_CREAT, 0600);
                if (file < 0 || dup2(file, fd) != fd)
                    return 2;
                close(file);
            }
            if (!kroOpenStandardDescriptors())
                return 2;
            std::string text = open("/dev/null", O_RDONLY) == above ? "above" : "among them";
            for (int fd = 0; fd < 3; ++fd)
                text += " " + use(fd);
            report(20, text);
            return 0;
        });
        ASSERT_TRUE(run.d_exited);
        EXPECT_EQ(run.d_status, 0);
        // The next file gets the lowest number above them; a closed one cannot be used, an open
        // one is left as it was.
        std::string expected = "above";
        for (int fd = 0; fd < 3; ++fd)
            expected += " " + (c.d_closed[fd] ? badDescriptor : std::string("ok"));
        EXPECT_EQ(run.d_report, expected);
    }
}
} // namespace
