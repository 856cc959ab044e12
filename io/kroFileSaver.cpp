#include "io/kroFileSaver.h"

#include "io/kroRemoveOnSignal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Links followed one after the other before the name counts as a loop, as the kernel counts.
constexpr int kMaxLinks = 40;
// Between two attempts to open a pipe that has no reader yet.
constexpr long kReaderPollNs = 10 * 1000 * 1000;

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : d_fd(fd) {}
    ~Descriptor() {
        if (d_fd >= 0)
            ::close(d_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return d_fd; }
    // Closes it now, for the error that only close may report (a delayed write).
    int close() {
        const int fd = d_fd;
        d_fd = -1;
        return ::close(fd);
    }

private:
    int d_fd;
};

// SIGPIPE blocked on this thread while the object lives. One raised meanwhile, by a write into
// a pipe whose reader went, is taken back when it goes, so that the write's EPIPE is all that
// is left of it; a SIGPIPE that was pending before is left alone.
class PipeSignalBlock {
public:
    PipeSignalBlock() {
        sigemptyset(&d_set);
        sigaddset(&d_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &d_set, &d_previous);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        d_wasPending = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalBlock() {
        if (!d_wasPending) {
            const timespec now{0, 0};
            while (sigtimedwait(&d_set, nullptr, &now) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &d_previous, nullptr);
    }
    PipeSignalBlock(const PipeSignalBlock&) = delete;
    PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;

private:
    sigset_t d_set;
    sigset_t d_previous;
    bool d_wasPending = false;
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The directory a name lies in: "." for a name without one.
std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    const std::string::size_type end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

// Whether the kernel's protected_symlinks rule lets link be followed: in a directory that
// anyone may write to and that has the sticky bit, only a link of the follower's own or of the
// directory's owner is. Checked here because the link's target is worked out by hand.
bool mayFollow(const std::string& link, const struct stat& linkStatus) {
    struct stat directory;
    if (::stat(directoryOf(link).c_str(), &directory) != 0)
        return true;
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || linkStatus.st_uid == geteuid() || linkStatus.st_uid == directory.st_uid;
}

// The name link leads to, relative to the link's directory when it is relative; empty (errno
// set) when the link cannot be read.
std::string linkTarget(const std::string& link, std::size_t sizeHint) {
    std::vector<char> buffer(std::max<std::size_t>(sizeHint, PATH_MAX) + 1);
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0)
        return std::string();
    if (static_cast<std::size_t>(length) >= buffer.size()) {
        errno = ENAMETOOLONG;
        return std::string();
    }
    const std::string target(buffer.data(), static_cast<std::size_t>(length));
    if (target.empty()) {
        errno = ENOENT;
        return target;
    }
    if (target[0] == '/' || link.rfind('/') == std::string::npos)
        return target;
    return link.substr(0, link.rfind('/') + 1) + target;
}

mode_t processUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Best effort: the rename is on the disk only once its directory is.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new temporary file in directory, open for writing, that guard removes on a signal from the
// moment it exists; -1 (errno set) when none can be made.
int makeTemporary(const std::string& directory, std::string& temporaryName,
                  kroRemoveOnSignal& guard) {
    // A short name of its own: the target's name with a suffix could be too long for the
    // directory, and one that exists is never taken (mkstemp creates it exclusively).
    const std::string pattern = directory + "/.tarvik-XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    // Held until the guard knows the name: a signal in between would leave the file.
    sigset_t stopping;
    sigset_t previous;
    sigemptyset(&stopping);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stopping, signal);
    pthread_sigmask(SIG_BLOCK, &stopping, &previous);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    const int error = errno;
    if (fd >= 0) {
        temporaryName = temporary.data();
        guard.arm(temporaryName);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
}
} // namespace

bool kroFileSaver::fail(int error) {
    d_errorNumber = error;
    d_error = std::strerror(error);
    return false;
}

bool kroFileSaver::fail(const std::string& error) {
    d_errorNumber = 0;
    d_error = error;
    return false;
}

bool kroFileSaver::saveToDescriptor(int fd, const unsigned char* pData, std::size_t size) {
    d_error.clear();
    d_errorNumber = 0;
    d_pData = pData;
    d_size = size;
    const PipeSignalBlock block;
    return writeAll(fd);
}

bool kroFileSaver::save(const std::string& path, const unsigned char* pData, std::size_t size) {
    d_error.clear();
    d_errorNumber = 0;
    d_pData = pData;
    d_size = size;
    const PipeSignalBlock block;

    std::string name = path;
    for (int links = 0;; ++links) {
        if (name.empty())
            return fail(ENOENT);
        // A name of the standard output or error (/dev/stdout, /proc/self/fd/1, or the file
        // itself): reopening it would start at its beginning, and truncate a file.
        struct stat target;
        if (::stat(name.c_str(), &target) == 0 && !S_ISDIR(target.st_mode)) {
            for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
                // A closed one stands open on /dev/null for reading only, and is no name of it.
                const int flags = ::fcntl(fd, F_GETFL);
                if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
                    continue;
                struct stat opened;
                if (::fstat(fd, &opened) == 0 && sameFile(opened, target))
                    return writeAll(fd);
            }
        }

        struct stat status;
        if (::lstat(name.c_str(), &status) != 0) {
            if (errno != ENOENT)
                return fail(errno);
            return replaceFile(name);
        }
        if (S_ISREG(status.st_mode))
            return replaceFile(name);
        if (S_ISDIR(status.st_mode))
            return fail(EISDIR);
        if (!S_ISLNK(status.st_mode))
            return writeDevice(name, S_ISFIFO(status.st_mode));
        // A link is followed by hand, so that the file behind it is replaced as a file is: the
        // kernel, following it, would only let the file be written in place.
        if (links == kMaxLinks)
            return fail(ELOOP);
        if (!mayFollow(name, status))
            return fail(EACCES);
        name = linkTarget(name, static_cast<std::size_t>(status.st_size));
        if (name.empty())
            return fail(errno);
    }
}

bool kroFileSaver::replaceFile(const std::string& path) {
    struct stat existing;
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    if (exists) {
        // What the shell's ">" would refuse is refused, with its reason.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return fail(errno);
        // A new file would have the writer as its owner and lose the old one's other names.
        const bool ownerKept = geteuid() == 0 || existing.st_uid == geteuid();
        if (!ownerKept || existing.st_nlink > 1)
            return writeInPlace(path, existing);
    }

    const std::string directory = directoryOf(path);
    std::string temporaryName;
    kroRemoveOnSignal guard;
    Descriptor file(makeTemporary(directory, temporaryName, guard));
    if (file.get() < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM))
            return writeInPlace(path, existing);
        return fail(error);
    }
    const auto abandon = [&temporaryName, this](int error) {
        ::unlink(temporaryName.c_str());
        return fail(error);
    };

    const mode_t mode = exists ? existing.st_mode & 07777 : 0666 & ~processUmask();
    if (!fillTemporary(file.get(), temporaryName, mode, exists ? &existing : nullptr))
        return false;
    if (file.close() != 0)
        return abandon(errno);
    if (d_beforeRename)
        d_beforeRename();
    if (::rename(temporaryName.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryName.c_str());
        guard.disarm();
        // A sticky directory lets only a file's owner replace it.
        if (exists && (error == EPERM || error == EACCES))
            return writeInPlace(path, existing);
        return fail(error);
    }
    guard.disarm();
    syncDirectory(directory);
    return true;
}

bool kroFileSaver::saveNew(const std::string& path, const unsigned char* pData, std::size_t size) {
    d_error.clear();
    d_errorNumber = 0;
    d_taken = false;
    d_pData = pData;
    d_size = size;
    if (path.empty())
        return fail(ENOENT);
    // Only a shortcut: the link at the end is what keeps a name made meanwhile.
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) {
        d_taken = true;
        return fail(EEXIST);
    }
    if (errno != ENOENT)
        return fail(errno);

    const std::string directory = directoryOf(path);
    std::string temporaryName;
    kroRemoveOnSignal guard;
    Descriptor file(makeTemporary(directory, temporaryName, guard));
    if (file.get() < 0)
        return fail(errno);
    const auto abandon = [&temporaryName, this](int error) {
        ::unlink(temporaryName.c_str());
        return fail(error);
    };
    if (!fillTemporary(file.get(), temporaryName, 0666 & ~processUmask(), nullptr))
        return false;
    if (file.close() != 0)
        return abandon(errno);
    if (d_beforeRename)
        d_beforeRename();
    const bool linked = linkNew(temporaryName, path);
    guard.disarm();
    if (!linked)
        return false;
    syncDirectory(directory);
    return true;
}

bool kroFileSaver::fillTemporary(int fd, const std::string& temporaryName, mode_t mode,
                                 const struct stat* pOwner) {
    if (!writeAll(fd)) {
        ::unlink(temporaryName.c_str());
        return false;
    }
    int error = 0;
    if (::fchmod(fd, mode) != 0) {
        error = errno;
    } else {
        if (pOwner != nullptr && (pOwner->st_uid != geteuid() || pOwner->st_gid != getegid())) {
            // As root the old owner is kept; a group the writer is no member of cannot be, and
            // the file then has the writer's, as a file the shell creates would.
            if (::fchown(fd, pOwner->st_uid, pOwner->st_gid) != 0 &&
                ::fchown(fd, pOwner->st_uid, static_cast<gid_t>(-1)) != 0) {
            }
        }
        if (::fsync(fd) != 0)
            error = errno;
    }
    if (error == 0)
        return true;
    ::unlink(temporaryName.c_str());
    return fail(error);
}

bool kroFileSaver::linkNew(const std::string& temporaryName, const std::string& path) {
    // A hard link, unlike a rename, never takes a name that exists (not even a link to nothing).
    if (::link(temporaryName.c_str(), path.c_str()) == 0) {
        ::unlink(temporaryName.c_str());
        return true;
    }
    int error = errno;
#ifdef RENAME_NOREPLACE
    // A file system without hard links (vfat, some network ones) may still rename without
    // replacing; one that cannot do that either says EINVAL.
    if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) {
        if (::renameat2(AT_FDCWD, temporaryName.c_str(), AT_FDCWD, path.c_str(),
                        RENAME_NOREPLACE) == 0)
            return true;
        error = errno;
    }
#endif
    ::unlink(temporaryName.c_str());
    d_taken = error == EEXIST;
    return fail(error);
}

bool kroFileSaver::writeInPlace(const std::string& path, const struct stat& status) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return fail(errno);
    struct stat opened;
    if (::fstat(file.get(), &opened) != 0)
        return fail(errno);
    if (!S_ISREG(opened.st_mode) || !sameFile(opened, status))
        return fail("the file was replaced while it was being written");
    // The space is taken before the first byte is overwritten: a full disk then leaves the old
    // file whole. A file system that cannot reserve space is written all the same.
    if (d_size > 0 &&
        ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(d_size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return fail(errno);
    if (!writeAll(file.get()))
        return false;
    if (::ftruncate(file.get(), static_cast<off_t>(d_size)) != 0 || ::fsync(file.get()) != 0)
        return fail(errno);
    if (file.close() != 0)
        return fail(errno);
    return true;
}

bool kroFileSaver::writeDevice(const std::string& path, bool pipe) {
    // Without O_NONBLOCK, opening a pipe waits for a reader for ever, and some devices wait
    // for a line.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(d_readerWaitMs);
    int fd = -1;
    while ((fd = ::open(path.c_str(), flags)) < 0) {
        if (errno == EINTR)
            continue;
        // A pipe with no reader yet gives ENXIO.
        if (!pipe || errno != ENXIO)
            return fail(errno);
        if (std::chrono::steady_clock::now() >= deadline)
            return fail("no process opened the pipe for reading within " +
                        std::to_string(d_readerWaitMs) + " ms");
        const timespec pause{0, kReaderPollNs};
        nanosleep(&pause, nullptr);
    }
    Descriptor file(fd);
    if (!writeAll(file.get()))
        return false;
    if (file.close() != 0)
        return fail(errno);
    return true;
}

bool kroFileSaver::writeAll(int fd) {
    const unsigned char* pNext = d_pData;
    std::size_t left = d_size;
    while (left > 0) {
        const ssize_t count = ::write(fd, pNext, std::min<std::size_t>(left, 1u << 20));
        if (count > 0) {
            pNext += count;
            left -= static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A pipe that is full, or a device that is busy: wait for room, but not for ever.
            pollfd entry{fd, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, d_stallMs);
            if (ready == 0)
                return fail("nothing was taken for " + std::to_string(d_stallMs) + " ms");
            if (ready < 0 && errno != EINTR)
                return fail(errno);
            continue;
        }
        return fail(count < 0 ? errno : EIO);
    }
    return true;
}
