#include "tests/app/kroXvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kStartTimeoutMs = 15000;
constexpr int kStopTimeoutMs = 5000;
constexpr int kAttempts = 3;

bool accepts(const std::string& display) {
    const std::string command =
        "DISPLAY=" + display + " timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
} // namespace

kroXvfbServer::kroXvfbServer() {
    // A server that announced its display may still refuse clients: a server out of sight of
    // this /tmp can hold that number's abstract socket. Such a one is kept until another has
    // started, so that the next one cannot pick the same number.
    std::vector<pid_t> refused;
    for (int attempt = 0; attempt < kAttempts && d_display.empty(); ++attempt) {
        start();
        if (!d_display.empty() && !accepts(d_display)) {
            refused.push_back(d_pid);
            d_pid = -1;
            d_display.clear();
        }
    }
    const pid_t kept = d_pid;
    for (const pid_t pid : refused) {
        d_pid = pid;
        stop();
    }
    d_pid = kept;
}

void kroXvfbServer::start() {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string displayFd = std::to_string(fds[1]);
    d_pid = fork();
    if (d_pid == 0) {
        close(fds[0]);
        const int nullFd = open("/dev/null", O_RDWR);
        dup2(nullFd, STDIN_FILENO);
        dup2(nullFd, STDOUT_FILENO);
        dup2(nullFd, STDERR_FILENO);
        // Without -noreset the server starts over whenever its last client leaves (the check
        // below is one), and a client that connects meanwhile is refused.
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "800x600x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (d_pid < 0) {
        close(fds[0]);
        return;
    }
    // Xvfb writes the display number and a newline once it accepts connections.
    std::string number;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd reader{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&reader, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[16];
        const ssize_t count = read(fds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, static_cast<size_t>(count));
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos)
        d_display = ":" + number.substr(0, number.find('\n'));
    else
        stop();
}

kroXvfbServer::~kroXvfbServer() {
    stop();
}

void kroXvfbServer::stop() {
    if (d_pid <= 0)
        return;
    kill(d_pid, SIGTERM);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
    int status = 0;
    while (waitpid(d_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(d_pid, SIGKILL);
            waitpid(d_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    d_pid = -1;
}
