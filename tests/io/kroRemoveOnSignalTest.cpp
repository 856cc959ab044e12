// A signal that ends the program in the middle of a write must not leave the temporary file
// beside the target, and the program must still end as the signal would have ended it.

#include "io/kroRemoveOnSignal.h"
#include "io/kroFileSaver.h"

#include "tests/io/kroChildRun.h"
#include "tests/support/kroTempDirectory.h"
#include "tests/support/kroTextFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace {
namespace fs = std::filesystem;

// The two contents differ in text and length (15 and 23 bytes), so reading the target back tells a
// kept file from a replaced or half-written one.
const std::string kOld = "the old picture";
const std::string kNew = "the new picture, longer";

// Hidden names count too, since the iterator skips only "." and "..", and the set makes the
// comparison independent of the directory's order.
std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// Saves kNew under path, the signal raised once the temporary file is complete and not yet
// renamed (or linked) into place.
int saveStopped(const std::string& path, int signal, bool asNew) {
    kroFileSaver saver;
    // raise() returns only after a handler has run or if the signal is ignored. A signal that ends
    // the process therefore stops the save here, before the rename, and the return below is never
    // reached.
    saver.setBeforeRename([signal] { ::raise(signal); });
    const auto* const pData = reinterpret_cast<const unsigned char*>(kNew.data());
    const bool saved =
        asNew ? saver.saveNew(path, pData, kNew.size()) : saver.save(path, pData, kNew.size());
    return saved ? 0 : 1;
}

TEST(kroRemoveOnSignal, AStoppedWriteLeavesNoTemporaryFileAndEndsAsTheSignalWould) {
    struct Case {
        const char* d_name;
        bool d_existing; // a file to replace, or a new name
        bool d_asNew;    // saveNew, which never replaces
    };
    const Case cases[] = {
        {"replacing a file", true, false},
        {"a new name", false, false},
        {"a name that must be new", false, true},
    };
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ", " + c.d_name);
            kroTempDirectory dir;
            const std::string path = dir.file("shot.png");
            if (c.d_existing)
                writeText(path, kOld);
            // The signal is raised in the child, so the test itself survives to look at the
            // directory afterwards.
            const kroChildRun run =
                kroRunInChild([&](int) { return saveStopped(path, signal, c.d_asNew); });
            EXPECT_FALSE(run.d_exited);
            EXPECT_EQ(run.d_signal, signal);
            // A replaced file must still be there alone. For a new name the directory must be
            // empty, with neither the target nor a temporary file.
            const std::set<std::string> expected =
                c.d_existing ? std::set<std::string>{"shot.png"} : std::set<std::string>{};
            EXPECT_EQ(namesIn(dir.path()), expected);
            if (c.d_existing) {
                EXPECT_EQ(readText(path), kOld);
            }
        }
    }
}

TEST(kroRemoveOnSignal, ASignalTheProgramIgnoresOrHandlesItselfIsLeftToItAndTheWriteCompletes) {
    // Static because a lambda that captures cannot become a plain signal handler, so the handler
    // finds the descriptor here.
    static int s_reportFd = -1;
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "ignored" : "handled");
        kroTempDirectory dir;
        const std::string path = dir.file("shot.png");
        writeText(path, kOld);
        const kroChildRun run = kroRunInChild([&](int reportFd) {
            s_reportFd = reportFd;
            struct sigaction own {};
            // The handler calls only write and _exit, which are async-signal-safe.
            own.sa_handler = ignored ? SIG_IGN : [](int) {
                if (::write(s_reportFd, "handled", 7) < 0)
                    _exit(3);
            };
            sigemptyset(&own.sa_mask);
            ::sigaction(SIGHUP, &own, nullptr);
            const int status = saveStopped(path, SIGHUP, false);
            // As it was once the saver is done.
            struct sigaction after {};
            ::sigaction(SIGHUP, nullptr, &after);
            // 4 tells a disposition that was not put back from a failed save, which gives 1.
            return after.sa_handler == own.sa_handler ? status : 4;
        });
        EXPECT_TRUE(run.d_exited);
        EXPECT_EQ(run.d_status, 0);
        // Exactly one "handled" shows that the program's own handler ran, and ran once.
        EXPECT_EQ(run.d_report, ignored ? "" : "handled");
        EXPECT_EQ(readText(path), kNew);
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"shot.png"});
    }
}

TEST(kroRemoveOnSignalDeathTest, OnlyOneGuardAtATime) {
    // The statement runs in a child process, which must die with "inUse" in its error output.
    EXPECT_DEATH(
        {
            kroRemoveOnSignal first;
            kroRemoveOnSignal second;
        },
        "inUse");
}

TEST(kroRemoveOnSignal, EndAsSignalEndsAsTheSignalsDefaultWhateverItsDisposition) {
    for (const int signal : {SIGPIPE, SIGTERM}) {
        const kroChildRun run = kroRunInChild([signal](int) {
            ::signal(signal, SIG_IGN);
            // If this came back, the child would return 0 and count as exited, failing the checks
            // below.
            kroEndAsSignal(signal);
            return 0;
        });
        EXPECT_FALSE(run.d_exited);
        EXPECT_EQ(run.d_signal, signal);
    }
}
} // namespace
