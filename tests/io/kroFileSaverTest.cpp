// The file saver against the faults a careless writer has: two writers at once, planted and
// reused temporary names, a reopened standard output, a pipe nobody reads, files the writer may
// not replace, links, and a full disk.

#include "io/kroFileSaver.h"
#include "tests/support/kroByteFiles.h"
#include "tests/support/kroSharedBarrier.h"
#include "tests/support/kroTempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {
// Bytes no writer would give by accident, of a given size and seed.
kroBytes pattern(std::size_t size, unsigned seed) {
    kroBytes bytes(size);
    unsigned state = seed * 2654435761u + 1u;
    for (unsigned char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

bool save(const std::string& path, const kroBytes& bytes, std::string* pError = nullptr) {
    kroFileSaver saver;
    const bool saved = saver.save(path, bytes.data(), bytes.size());
    if (pError != nullptr)
        *pError = saver.error();
    return saved;
}

// The user nobody's ids; 0 when there is no such user.
uid_t nobodyUid() {
    const passwd* const pEntry = getpwnam("nobody");
    return pEntry != nullptr ? pEntry->pw_uid : 0;
}
gid_t nobodyGid() {
    const passwd* const pEntry = getpwnam("nobody");
    return pEntry != nullptr ? pEntry->pw_gid : 0;
}

// What body returned and said, run in a child process as the user nobody.
struct ChildResult {
    bool d_ran = false;
    bool d_saved = false;
    std::string d_error;
};

ChildResult asNobody(const std::function<bool(std::string&)>& body) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        if (setgroups(0, nullptr) != 0 || setgid(nobodyGid()) != 0 || setuid(nobodyUid()) != 0)
            _exit(2);
        std::string error;
        const bool saved = body(error);
        if (write(channel[1], error.data(), error.size()) < 0)
            _exit(3);
        _exit(saved ? 0 : 1);
    }
    close(channel[1]);
    ChildResult result;
    char buffer[512];
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.d_error.append(buffer, static_cast<std::size_t>(count));
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.d_ran = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    result.d_saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// Skips the test unless it runs as root with a user nobody to become.
#define KRO_NEED_ROOT_AND_NOBODY()                                                                 \
    do {                                                                                           \
        if (geteuid() != 0)                                                                        \
            GTEST_SKIP() << "needs root, to act as a second user (nobody) on root's files";        \
        if (nobodyUid() == 0)                                                                      \
            GTEST_SKIP() << "needs the user nobody";                                               \
    } while (false)

class kroFileSaverTest : public ::testing::Test {
protected:
    kroTempDirectory d_dir;
};

TEST_F(kroFileSaverTest, TwoWritersAtOnceEachLeaveACompleteFileAndTheLastRenameWins) {
    // Each pair is held where the old writer lost pictures: both temporary files written,
    // neither renamed yet. Forty pairs, as many as the fault needed to show reliably.
    auto* const pBarrier = static_cast<pthread_barrier_t*>(mmap(nullptr, sizeof(pthread_barrier_t),
                                                                PROT_READ | PROT_WRITE,
                                                                MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pBarrier, MAP_FAILED);
    const std::string path = d_dir.file("same.png");
    const kroBytes pictures[2] = {pattern(70000, 1), pattern(25000, 5)};
    for (int pair = 0; pair < 40; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        ASSERT_TRUE(kroInitSharedBarrier(pBarrier, 2));
        pid_t writers[2];
        for (int i = 0; i < 2; ++i) {
            writers[i] = fork();
            if (writers[i] == 0) {
                kroFileSaver saver;
                saver.setBeforeRename([pBarrier] { pthread_barrier_wait(pBarrier); });
                _exit(saver.save(path, pictures[i].data(), pictures[i].size()) ? 0 : 1);
            }
        }
        for (const pid_t writer : writers) {
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        pthread_barrier_destroy(pBarrier);
        const kroBytes left = readBytes(path);
        EXPECT_TRUE(left == pictures[0] || left == pictures[1]) << left.size() << " bytes";
        EXPECT_EQ(namesIn(d_dir.path()), std::set<std::string>{"same.png"});
    }
    munmap(pBarrier, sizeof(pthread_barrier_t));
}

TEST_F(kroFileSaverTest, NeverWritesThroughOrOverANameItDidNotMakeItself) {
    // A fixed temporary name such as NAME.partial replaces a user's file of that name and
    // follows a link planted under it, and a name of 248 bytes or more has no room for it.
    const std::string victim = d_dir.file("victim");
    writeBytes(victim, kroBytes{'k', 'e', 'e', 'p'});
    fs::create_symlink(victim, d_dir.file("new.png.partial"));
    writeBytes(d_dir.file("report.png.partial"), kroBytes{'m', 'i', 'n', 'e'});
    const std::string longName(255, 'n');
    const kroBytes picture = pattern(3000, 2);
    for (const std::string& name : {std::string("new.png"), std::string("report.png"), longName}) {
        SCOPED_TRACE(name.substr(0, 20));
        std::string error;
        EXPECT_TRUE(save(d_dir.file(name), picture, &error)) << error;
        EXPECT_EQ(readBytes(d_dir.file(name)), picture);
    }
    EXPECT_EQ(readBytes(victim), (kroBytes{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(fs::is_symlink(d_dir.file("new.png.partial")));
    EXPECT_EQ(readBytes(d_dir.file("report.png.partial")), (kroBytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(namesIn(d_dir.path()),
              (std::set<std::string>{"victim", "new.png.partial", "report.png.partial", "new.png",
                                     "report.png", longName}));
}

TEST_F(kroFileSaverTest, AReplacedFileKeepsItsModeAndANewOneGetsWhatTheUmaskLeaves) {
    const std::string old = d_dir.file("old.png");
    writeBytes(old, kroBytes{1});
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    const mode_t previous = umask(027);
    const kroBytes picture = pattern(100, 3);
    EXPECT_TRUE(save(old, picture));
    EXPECT_TRUE(save(d_dir.file("new.png"), picture));
    umask(previous);
    EXPECT_EQ(statusOf(old).st_mode & 07777, 0640u);
    EXPECT_EQ(statusOf(d_dir.file("new.png")).st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(old), picture);
}

TEST_F(kroFileSaverTest, ALinkIsFollowedToTheFileItNamesWhichIsReplacedWhole) {
    fs::create_directory(d_dir.file("elsewhere"));
    const std::string target = d_dir.file("elsewhere/target.png");
    writeBytes(target, kroBytes{'o', 'l', 'd'});
    // A relative link, and a link to that link.
    fs::create_symlink("elsewhere/target.png", d_dir.file("link.png"));
    fs::create_symlink("link.png", d_dir.file("chain.png"));
    fs::create_symlink("elsewhere/not-yet.png", d_dir.file("dangling.png"));
    fs::create_symlink("loop-b", d_dir.file("loop-a"));
    fs::create_symlink("loop-a", d_dir.file("loop-b"));
    const kroBytes picture = pattern(5000, 4);
    for (const char* name : {"link.png", "chain.png"}) {
        SCOPED_TRACE(name);
        writeBytes(target, kroBytes{'o', 'l', 'd'});
        EXPECT_TRUE(save(d_dir.file(name), picture));
        EXPECT_EQ(readBytes(target), picture);
        EXPECT_TRUE(fs::is_symlink(d_dir.file(name)));
    }
    EXPECT_TRUE(save(d_dir.file("dangling.png"), picture));
    EXPECT_EQ(readBytes(d_dir.file("elsewhere/not-yet.png")), picture);
    EXPECT_EQ(namesIn(d_dir.file("elsewhere")),
              (std::set<std::string>{"target.png", "not-yet.png"}));
    std::string error;
    EXPECT_FALSE(save(d_dir.file("loop-a"), picture, &error));
    EXPECT_EQ(error, std::strerror(ELOOP));
}

TEST_F(kroFileSaverTest, ALinkAnotherUserPlantedInASharedStickyDirectoryIsNotFollowed) {
    KRO_NEED_ROOT_AND_NOBODY();
    // As /tmp is: anyone may add a name, only its owner remove it. The kernel's
    // protected_symlinks rule, which may be off, would refuse root to follow it.
    const std::string shared = d_dir.file("shared");
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string victim = d_dir.file("victim");
    writeBytes(victim, kroBytes{'k', 'e', 'e', 'p'});
    const std::string planted = shared + "/new.png";
    fs::create_symlink(victim, planted);
    ASSERT_EQ(lchown(planted.c_str(), nobodyUid(), nobodyGid()), 0);
    std::string error;
    EXPECT_FALSE(save(planted, pattern(100, 6), &error));
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_EQ(readBytes(victim), (kroBytes{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(fs::is_symlink(planted));
    // A link of the writer's own there is followed.
    const std::string own = shared + "/own.png";
    fs::create_symlink(victim, own);
    EXPECT_TRUE(save(own, pattern(100, 6)));
    EXPECT_EQ(readBytes(victim), pattern(100, 6));
}

TEST_F(kroFileSaverTest, ANewFileNeverTakesANameMadeBetweenTheLookAndTheWrite) {
    // A rename over the name would replace whatever was made under it meanwhile; each kind of
    // thing a name can be is made there just before the new file would go in.
    const kroBytes mine{'m', 'i', 'n', 'e'};
    struct Case {
        const char* d_what;
        std::function<void(const std::string&)> d_make;
    };
    const Case cases[] = {
        {"a file", [&mine](const std::string& name) { writeBytes(name, mine); }},
        {"a link to nothing",
         [this](const std::string& name) { fs::create_symlink(d_dir.file("nowhere"), name); }},
        {"a directory", [](const std::string& name) { fs::create_directory(name); }},
    };
    const kroBytes picture = pattern(5000, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_what);
        const std::string name = d_dir.file(std::string(c.d_what) + ".png");
        kroFileSaver saver;
        saver.setBeforeRename([&c, &name] { c.d_make(name); });
        EXPECT_FALSE(saver.saveNew(name, picture.data(), picture.size()));
        EXPECT_TRUE(saver.taken());
        EXPECT_EQ(saver.error(), std::strerror(EEXIST));
    }
    EXPECT_EQ(readBytes(d_dir.file("a file.png")), mine);
    EXPECT_TRUE(fs::is_symlink(d_dir.file("a link to nothing.png")));
    EXPECT_FALSE(fs::exists(d_dir.file("nowhere")));
    EXPECT_TRUE(fs::is_empty(d_dir.file("a directory.png")));
    // No temporary file is left behind under a name of its own.
    EXPECT_EQ(namesIn(d_dir.path()),
              (std::set<std::string>{"a file.png", "a link to nothing.png", "a directory.png"}));

    // A name taken before it begins is refused without a write; the standard output's too.
    kroFileSaver saver;
    for (const std::string& name : {d_dir.file("a file.png"), std::string("/dev/stdout")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(saver.saveNew(name, picture.data(), picture.size()));
        EXPECT_TRUE(saver.taken());
    }
    EXPECT_EQ(readBytes(d_dir.file("a file.png")), mine);
}

TEST_F(kroFileSaverTest, ANewFileIsCompleteWithTheUmasksModeAndOtherFailuresAreNoTakenName) {
    const mode_t previous = umask(027);
    const kroBytes picture = pattern(70000, 6);
    kroFileSaver saver;
    const bool saved = saver.saveNew(d_dir.file("new.png"), picture.data(), picture.size());
    umask(previous);
    ASSERT_TRUE(saved) << saver.error();
    EXPECT_FALSE(saver.taken());
    EXPECT_EQ(readBytes(d_dir.file("new.png")), picture);
    EXPECT_EQ(statusOf(d_dir.file("new.png")).st_mode & 07777, 0640u);
    EXPECT_EQ(statusOf(d_dir.file("new.png")).st_nlink, 1u);
    EXPECT_EQ(namesIn(d_dir.path()), std::set<std::string>{"new.png"});

    // A directory that is not there: the caller must not go on to another name.
    EXPECT_FALSE(
        saver.saveNew(d_dir.file("no-such-directory/new.png"), picture.data(), picture.size()));
    EXPECT_FALSE(saver.taken());
    EXPECT_EQ(saver.error(), std::strerror(ENOENT));
}

TEST_F(kroFileSaverTest, TheStandardOutputIsWrittenAsItIsUnderAnyOfItsNames) {
    // Reopened, "/dev/stdout" started at the beginning of a file opened for appending ("log"
    // was lost) and truncated one a shell group had written to.
    const std::string log = d_dir.file("log");
    writeBytes(log, kroBytes{'l', 'o', 'g', '\n'});
    const kroBytes picture = pattern(2000, 7);
    const std::string link = d_dir.file("out.png");
    fs::create_symlink("/dev/stdout", link);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0)
            _exit(2);
        kroFileSaver saver;
        bool saved = true;
        for (const char* name : {"/dev/stdout", "/proc/self/fd/1", link.c_str()})
            saved = saver.save(name, picture.data(), picture.size()) && saved;
        saved = saver.saveToDescriptor(STDOUT_FILENO, picture.data(), picture.size()) && saved;
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    kroBytes expected{'l', 'o', 'g', '\n'};
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), picture.begin(), picture.end());
    EXPECT_EQ(readBytes(log), expected);
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(kroFileSaverTest, APipeNobodyReadsIsAnErrorAfterABoundedWaitNeverASignal) {
    const kroBytes picture = pattern(200000, 8);
    // No reader: opening it would wait for ever.
    const std::string fifo = d_dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    kroFileSaver saver;
    saver.setReaderWaitMs(50);
    EXPECT_FALSE(saver.save(fifo, picture.data(), picture.size()));
    EXPECT_EQ(saver.error(), "no process opened the pipe for reading within 50 ms");

    // A reader that never reads: the pipe fills up.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    saver.setStallMs(50);
    EXPECT_FALSE(saver.save(fifo, picture.data(), picture.size()));
    EXPECT_EQ(saver.error(), "nothing was taken for 50 ms");
    close(reader);

    // A reader that went: EPIPE, reported, and no SIGPIPE left to kill the program.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    EXPECT_FALSE(saver.saveToDescriptor(ends[1], picture.data(), picture.size()));
    EXPECT_EQ(saver.error(), std::strerror(EPIPE));
    close(ends[1]);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    // The device that is always full says so in the system's words.
    EXPECT_FALSE(saver.save("/dev/full", picture.data(), picture.size()));
    EXPECT_EQ(saver.error(), std::strerror(ENOSPC));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(kroFileSaverTest, WhatTheUserCouldNotWriteWithTheShellIsRefusedAndTheRestKeepsItsOwner) {
    KRO_NEED_ROOT_AND_NOBODY();
    // nobody's own directory holds a file of root's it may not write, and one it may; root's
    // directory holds a file of nobody's, which nobody may write but not replace.
    ASSERT_EQ(chmod(d_dir.path().c_str(), 0755), 0);
    const std::string home = d_dir.file("home");
    fs::create_directory(home);
    ASSERT_EQ(chown(home.c_str(), nobodyUid(), nobodyGid()), 0);
    const std::string locked = home + "/locked.png";
    // Its own, but read-only: ">" refuses it though the directory would take a new file.
    const std::string ownLocked = home + "/own-locked.png";
    const std::string writable = home + "/open.png";
    const std::string inRoots = d_dir.file("nobodys.png");
    for (const std::string& path : {locked, writable, inRoots, ownLocked})
        writeBytes(path, kroBytes{'o', 'l', 'd'});
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(chmod(ownLocked.c_str(), 0444), 0);
    ASSERT_EQ(chown(ownLocked.c_str(), nobodyUid(), nobodyGid()), 0);
    ASSERT_EQ(chmod(writable.c_str(), 0666), 0);
    ASSERT_EQ(chown(inRoots.c_str(), nobodyUid(), nobodyGid()), 0);
    const struct stat before[4] = {statusOf(locked), statusOf(writable), statusOf(inRoots),
                                   statusOf(ownLocked)};
    const kroBytes picture = pattern(4000, 9);

    struct Case {
        const std::string& d_path;
        bool d_saved;
    };
    const Case cases[] = {{locked, false}, {writable, true}, {inRoots, true}, {ownLocked, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Case& entry = cases[i];
        SCOPED_TRACE(entry.d_path);
        const ChildResult result = asNobody(
            [&entry, &picture](std::string& error) { return save(entry.d_path, picture, &error); });
        ASSERT_TRUE(result.d_ran) << "could not become nobody";
        EXPECT_EQ(result.d_saved, entry.d_saved) << result.d_error;
        const struct stat after = statusOf(entry.d_path);
        // Written or not, the file is the same one, with its owner and mode.
        EXPECT_EQ(after.st_ino, before[i].st_ino);
        EXPECT_EQ(after.st_uid, before[i].st_uid);
        EXPECT_EQ(after.st_mode, before[i].st_mode);
        if (entry.d_saved) {
            EXPECT_EQ(readBytes(entry.d_path), picture);
        } else {
            EXPECT_EQ(result.d_error, std::strerror(EACCES));
            EXPECT_EQ(readBytes(entry.d_path), (kroBytes{'o', 'l', 'd'}));
        }
    }
    EXPECT_EQ(namesIn(home), (std::set<std::string>{"locked.png", "open.png", "own-locked.png"}));
}

// A file system of 64 KiB of the test's own: tmpfs, mounted where the test may (as root, with
// the right to mount); skipped otherwise.
class kroFileSaverFullDisk : public kroFileSaverTest {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root, to mount a small file system";
        d_mount = d_dir.file("small");
        fs::create_directory(d_mount);
        if (mount("tarvik-test", d_mount.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        d_mounted = true;
    }
    void TearDown() override {
        if (d_mounted)
            umount2(d_mount.c_str(), MNT_DETACH);
    }

    // Leaves five pages of the sixteen free.
    void fill() { writeBytes(d_mount + "/filler", pattern(40960, 10)); }

    std::string d_mount;
    bool d_mounted = false;
};

TEST_F(kroFileSaverFullDisk, AFullDiskIsReportedInTheSystemsWordsAndLeavesTheFileAsItWas) {
    // The picture needs eight pages; the old file and the link to it stay as they were.
    const std::string file = d_mount + "/picture.png";
    const kroBytes old = pattern(4096, 11);
    writeBytes(file, old);
    fill();
    const std::string link = d_dir.file("link.png");
    fs::create_symlink(file, link);
    const kroBytes picture = pattern(32768, 12);
    for (const std::string& path : {file, link}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(save(path, picture, &error));
        EXPECT_EQ(error, std::strerror(ENOSPC));
        EXPECT_EQ(readBytes(file), old);
        EXPECT_EQ(namesIn(d_mount), (std::set<std::string>{"picture.png", "filler"}));
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(kroFileSaverFullDisk, AFileWrittenInPlaceOnAFullDiskKeepsItsOldBytes) {
    KRO_NEED_ROOT_AND_NOBODY();
    // nobody may write the file but not its directory: the bytes go into the file itself, once
    // their space is reserved.
    const std::string file = d_mount + "/nobodys.png";
    const kroBytes old = pattern(4096, 13);
    writeBytes(file, old);
    ASSERT_EQ(chown(file.c_str(), nobodyUid(), nobodyGid()), 0);
    ASSERT_EQ(chmod(d_dir.path().c_str(), 0755), 0);
    const kroBytes small = pattern(3000, 14);
    ChildResult result =
        asNobody([&file, &small](std::string& error) { return save(file, small, &error); });
    ASSERT_TRUE(result.d_ran);
    EXPECT_TRUE(result.d_saved) << result.d_error;
    EXPECT_EQ(readBytes(file), small);

    writeBytes(file, old);
    fill();
    const kroBytes picture = pattern(32768, 15);
    result =
        asNobody([&file, &picture](std::string& error) { return save(file, picture, &error); });
    ASSERT_TRUE(result.d_ran);
    EXPECT_FALSE(result.d_saved);
    EXPECT_EQ(result.d_error, std::strerror(ENOSPC));
    EXPECT_EQ(readBytes(file), old);
}
} // namespace
