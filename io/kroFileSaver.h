#ifndef KRO_FILE_SAVER_H
#define KRO_FILE_SAVER_H

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>

// Puts a finished block of bytes (a whole encoded picture) under a name, as a careful
// command-line tool does, so that no reader ever finds half of it and nothing but the named file
// is touched:
//
// - A name for the open standard output ("/dev/stdout", "/proc/self/fd/1", a link to either, or
//   any name of the file or pipe open as descriptor 1): the bytes go to descriptor 1 as it is,
//   without reopening or truncating it, so that ">>" and a shell group keep what came before.
// - A plain file, or a name that does not exist yet: the bytes go into a temporary file of a
//   unique name in the same directory, created exclusively (never a name that exists, so never
//   through a link), flushed to the disk and renamed over the name. Concurrent writers each
//   leave a complete file; the last rename wins. A failure leaves the file as it was.
//   - An existing file is replaced only when it could be opened for writing (as the shell's
//     ">" could); otherwise the system's reason (for example "Permission denied") is the error.
//     The new file keeps the old one's permissions, and its owner where the writer can give it.
//   - Where the new file could not keep the old one's owner or hard links, or the directory
//     takes no new file, the bytes go into the file itself once the space for them is reserved.
//   - A new name gets the permissions of a file the shell would create (0666 less the umask).
// - A symbolic link is followed to what it names, which is then written as above (a file
//   behind a link is replaced, the link stays). A link in a directory that anyone may write
//   to and that has the sticky bit (/tmp) is followed only when it belongs to the writer or to
//   the directory's owner, as the kernel's protected_symlinks rule has it: another user could
//   have planted it.
// - A pipe (FIFO), socket or device is opened without waiting: a pipe that no process opens
//   for reading within readerWaitMs is an error. A write that makes no progress for stallMs
//   is an error too.
//
// A write error of any kind is reported with the system's text for it ("No space left on
// device", "Broken pipe"); a reader that goes away raises no SIGPIPE. SIGTERM, SIGINT or SIGHUP
// while a temporary file exists removes it before the signal ends the program (see
// kroRemoveOnSignal). Not thread-safe: the process's umask is read by setting it, and one saver
// at a time guards its temporary file.
class kroFileSaver {
public:
    static constexpr int kDefaultReaderWaitMs = 3000;
    static constexpr int kDefaultStallMs = 10000;

    // False when the bytes could not all be written, with error() saying why (no name in it).
    bool save(const std::string& path, const unsigned char* pData, std::size_t size);
    // The bytes as a new plain file under path, which is never replaced: the complete temporary
    // file is linked to the name, an operation that fails when anything has the name, be it made
    // a moment before. False with taken() true when the name is taken, whatever by (a file, a
    // link, even one to nothing, a directory); nothing is then changed. No name of the standard
    // output is written to either.
    bool saveNew(const std::string& path, const unsigned char* pData, std::size_t size);
    // Whether the last saveNew failed only because the name was taken.
    bool taken() const { return d_taken; }
    // The bytes to descriptor fd as it is: neither reopened nor truncated, nor any of its
    // flags changed.
    bool saveToDescriptor(int fd, const unsigned char* pData, std::size_t size);
    const std::string& error() const { return d_error; }
    // The system's error number behind error(), or 0 when the reason is none of the system's.
    int errorNumber() const { return d_errorNumber; }

    void setReaderWaitMs(int milliseconds) { d_readerWaitMs = milliseconds; }
    void setStallMs(int milliseconds) { d_stallMs = milliseconds; }
    // For tests: called once the temporary file is complete, just before it is renamed over
    // (or, by saveNew, linked to) the name, so that two writers can be made to overlap there.
    void setBeforeRename(std::function<void()> hook) { d_beforeRename = std::move(hook); }

private:
    bool fail(int error);
    bool fail(const std::string& error);
    bool replaceFile(const std::string& path);
    // Writes the data into the temporary file fd, gives it mode (and pOwner's owner, where one is
    // given and can be kept) and syncs it; removes it when any of that fails.
    bool fillTemporary(int fd, const std::string& temporaryName, mode_t mode,
                       const struct stat* pOwner);
    // The complete temporary file under path, never over a name that exists; unlinks it.
    bool linkNew(const std::string& temporaryName, const std::string& path);
    bool writeInPlace(const std::string& path, const struct stat& status);
    bool writeDevice(const std::string& path, bool pipe);
    bool writeAll(int fd);

    const unsigned char* d_pData = nullptr;
    std::size_t d_size = 0;
    int d_readerWaitMs = kDefaultReaderWaitMs;
    int d_stallMs = kDefaultStallMs;
    std::function<void()> d_beforeRename;
    std::string d_error;
    int d_errorNumber = 0;
    bool d_taken = false;
};

#endif
