/*
 * Starts one program with fork and execve and sends its output to two temporary files, read back
 * by name. The constructor does all the preparation and leaves d_pid at -1 if a file or the fork
 * fails. waitForExit must see the end before exitCode and signalNumber can decode the shared
 * d_waitStatus. The destructor kills and reaps a child not yet seen to end, then removes the
 * files.
 */
#include "tests/app/kroChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// As a shell finds a command: a name with '/' is a path, any other is looked up in searchPath.
std::string resolve(const std::string& command, const std::string& searchPath) {
    if (command.find('/') != std::string::npos)
        return command;
    std::istringstream directories(searchPath);
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        // An empty entry means the current directory: with ":/bin", "ls" is tried as "./ls" and
        // then "/bin/ls".
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + command;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return command;
}
} // namespace

kroChildProcess::kroChildProcess(const std::vector<std::string>& arguments,
                                 const std::string& display, const std::string& workingDirectory,
                                 const std::string& pathVariable) {
    char outputTemplate[] = "/tmp/tarvik-child-stdout-XXXXXX";
    char errorTemplate[] = "/tmp/tarvik-child-stderr-XXXXXX";
    const int outputFd = mkstemp(outputTemplate);
    if (outputFd < 0)
        return;
    d_outputFile = outputTemplate;
    const int errorFd = mkstemp(errorTemplate);
    if (errorFd < 0) {
        close(outputFd);
        return;
    }
    d_errorFile = errorTemplate;

    // Everything is prepared before the fork: the test process may have driver threads, so the
    // child must not allocate before exec.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const std::string searchPath = pathVariable.empty() ? std::getenv("PATH") : pathVariable;
    const std::string executable = resolve(arguments.front(), searchPath);
    std::vector<std::string> environment{"DISPLAY=" + display, "PATH=" + searchPath};
    for (char** pEntry = environ; *pEntry != nullptr; ++pEntry) {
        const std::string entry = *pEntry;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("PATH=", 0) != 0)
            environment.push_back(entry);
    }
    // Built only once environment is complete, since a later push_back could move the strings and
    // leave these pointers dangling.
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    d_pid = fork();
    if (d_pid == 0) {
        const int nullFd = open("/dev/null", O_RDWR);
        dup2(nullFd, STDIN_FILENO);
        dup2(outputFd, STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        // _exit ends the child without running the exit handlers or flushing the stdio buffers
        // copied from the test process. As in a shell, 127 tells of a program that could not be
        // run; started() is true even then.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
            _exit(126);
        execve(executable.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(outputFd);
    close(errorFd);
}

kroChildProcess::~kroChildProcess() {
    // Once waitForExit has reaped the child, its pid may belong to another process, so it must not
    // be signalled.
    if (d_pid > 0 && !d_exited) {
        kill(d_pid, SIGKILL);
        waitpid(d_pid, &d_waitStatus, 0);
    }
    if (!d_outputFile.empty())
        std::remove(d_outputFile.c_str());
    if (!d_errorFile.empty())
        std::remove(d_errorFile.c_str());
}

bool kroChildProcess::waitForExit(int timeoutMs) {
    if (d_pid <= 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!d_exited) {
        // Polls before looking at the clock, so a timeout of 0 still notices a child that has
        // ended. After a timeout the call can be repeated.
        const pid_t result = waitpid(d_pid, &d_waitStatus, WNOHANG);
        if (result == d_pid) {
            d_exited = true;
            break;
        }
        if (result < 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int kroChildProcess::signalNumber() const {
    return d_exited && WIFSIGNALED(d_waitStatus) ? WTERMSIG(d_waitStatus) : 0;
}

int kroChildProcess::exitCode() const {
    // A child ended by SIGKILL gives -1 here and 9 from signalNumber.
    if (!d_exited || !WIFEXITED(d_waitStatus))
        return -1;
    return WEXITSTATUS(d_waitStatus);
}

namespace {
std::string contentsOf(const std::string& file) {
    // Opened afresh at each call, so a running child's output so far can be read; a file that
    // cannot be opened gives an empty string.
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}
} // namespace

std::string kroChildProcess::standardOutput() const {
    return contentsOf(d_outputFile);
}

std::string kroChildProcess::standardError() const {
    return contentsOf(d_errorFile);
}
