/*
 * Collects a forked child's report through a pipe, then reaps it and records how it ended.
 */
#include "tests/io/kroChildRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

kroChildRun kroRunInChild(const std::function<int(int reportFd)>& body) {
    kroChildRun run;
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // _exit skips atexit handlers and stdio buffers inherited from the parent.
        _exit(body(channel[1]));
    }
    // Left open, this copy would keep read from ever seeing end of file.
    close(channel[1]);
    char buffer[512];
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
        run.d_report.append(buffer, static_cast<std::size_t>(count));
    close(channel[0]);
    int status = 0;
    // Waiting before the drain could deadlock on a child blocked by a full pipe.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "the child did not run";
        return run;
    }
    run.d_exited = WIFEXITED(status);
    run.d_status = run.d_exited ? WEXITSTATUS(status) : -1;
    run.d_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}
