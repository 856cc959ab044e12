// Writing what the user named: "-" is the standard output as it is, every failure is one message
// with the name fit for a terminal, a closed standard output still fails, and a reader that went
// ends the program as SIGPIPE does.

#include "io/kroOutput.h"

#include "io/kroStandardDescriptors.h"
#include "tests/io/kroChildRun.h"
#include "tests/support/kroTempDirectory.h"
#include "tests/support/kroTextFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

const std::string kPicture = "the picture's bytes";

bool write(kroOutput& output, const std::string& path) {
    return output.write(path, reinterpret_cast<const unsigned char*>(kPicture.data()),
                        kPicture.size());
}

void report(int fd, const std::string& text) {
    if (::write(fd, text.data(), text.size()) < 0)
        _exit(3);
}

TEST(kroOutput, DashIsTheStandardOutputAsItIsAndNoFileOfThatName) {
    kroTempDirectory dir;
    const std::string log = dir.file("log");
    writeText(log, "before\n");
    const kroChildRun run = kroRunInChild([&](int) {
        const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || chdir(dir.path().c_str()) != 0)
            return 2;
        kroOutput output;
        return write(output, "-") ? 0 : 1;
    });
    EXPECT_EQ(run.d_status, 0);
    EXPECT_EQ(readText(log), "before\n" + kPicture);
    EXPECT_FALSE(fs::exists(dir.file("-")));
}

TEST(kroOutput, AFailureIsOneMessageWithTheNameFitForATerminalAndTheSystemsReason) {
    kroTempDirectory dir;
    fs::create_directory(dir.file("taken"));
    writeText(dir.file("plain"), "kept");
    struct Case {
        std::string d_path;
        std::string d_message;
    };
    const Case cases[] = {
        {dir.file("taken"), "cannot write " + dir.file("taken") + ": Is a directory"},
        {dir.file("plain/x.png"), "cannot write " + dir.file("plain/x.png") + ": Not a directory"},
        {dir.file("no\nsuch\x1b[1m/x.png"),
         "cannot write " + dir.file("no\\nsuch\\e[1m/x.png") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        kroOutput output;
        EXPECT_FALSE(write(output, c.d_path));
        EXPECT_EQ(output.error(), c.d_message);
    }
    EXPECT_EQ(readText(dir.file("plain")), "kept");
    EXPECT_EQ(kroOutput::cannotWrite("a\tb", "why"), "cannot write a\\tb: why");
    // The help's failure and a screenshot's name the standard output alike; a file called "./-"
    // is still a file.
    EXPECT_EQ(kroOutput::cannotWrite("-", "why"), "cannot write the standard output: why");
    EXPECT_EQ(kroOutput::cannotWrite("./-", "why"), "cannot write ./-: why");
}

TEST(kroOutput, AStandardOutputClosedAtTheStartFailsWithTheSystemsReasonAndNamesNoOtherFile) {
    kroTempDirectory dir;
    const std::string devNull = dir.file("null-link");
    fs::create_symlink("/dev/null", devNull);
    const kroChildRun run = kroRunInChild([&](int reportFd) {
        close(STDOUT_FILENO);
        if (!kroOpenStandardDescriptors())
            return 2;
        kroOutput toDash;
        const bool dash = write(toDash, "-");
        // /dev/null stands in for the closed descriptor, but a name of it is written as
        // ever, not taken for the standard output.
        kroOutput toNull;
        const bool null = write(toNull, devNull);
        report(reportFd, toDash.error() + "|" + (null ? "" : toNull.error()));
        return dash ? 1 : 0;
    });
    EXPECT_EQ(run.d_status, 0);
    EXPECT_EQ(run.d_report, "cannot write the standard output: Bad file descriptor|");
}

TEST(kroOutput, AReaderThatWentEndsTheProgramAsSigpipeWouldWithoutAWord) {
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as by default");
        const kroChildRun run = kroRunInChild([ignored](int reportFd) {
            if (ignored)
                signal(SIGPIPE, SIG_IGN);
            int ends[2];
            if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0)
                return 2;
            close(ends[0]);
            close(ends[1]);
            kroOutput output;
            write(output, "-");
            report(reportFd, output.error());
            return 0;
        });
        EXPECT_FALSE(run.d_exited);
        EXPECT_EQ(run.d_signal, SIGPIPE);
        EXPECT_EQ(run.d_report, "");
    }
}
} // namespace
