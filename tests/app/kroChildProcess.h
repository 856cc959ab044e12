#ifndef KRO_CHILD_PROCESS_H
#define KRO_CHILD_PROCESS_H

#include <string>
#include <sys/types.h>
#include <vector>

// A program started for a test, as a user would start it: its own process, on the given X
// display, in the given working directory. A first argument without '/' is looked up through
// PATH (the given one, or the test's own when empty). Standard output and standard error are
// kept for the test to read. A child still running when the object goes is killed, so
// a failing test never leaves one behind.
class kroChildProcess {
public:
    kroChildProcess(const std::vector<std::string>& arguments, const std::string& display,
                    const std::string& workingDirectory = "", const std::string& pathVariable = "");
    ~kroChildProcess();
    kroChildProcess(const kroChildProcess&) = delete;
    kroChildProcess& operator=(const kroChildProcess&) = delete;

    bool started() const { return d_pid > 0; }
    // True once the process has ended, waiting at most timeoutMs for it.
    bool waitForExit(int timeoutMs);
    // After waitForExit: the exit status, or −1 when the process was killed by a signal.
    int exitCode() const;
    // After waitForExit: the signal that killed the process, or 0 when it exited.
    int signalNumber() const;
    std::string standardOutput() const;
    std::string standardError() const;

private:
    pid_t d_pid = -1;
    int d_waitStatus = 0;
    bool d_exited = false;
    std::string d_outputFile;
    std::string d_errorFile;
};

#endif
