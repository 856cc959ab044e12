#ifndef KRO_XVFB_SERVER_H
#define KRO_XVFB_SERVER_H

#include <string>
#include <sys/types.h>

// A virtual X display of the test's own, on a display number that Xvfb picks free: tests run in
// parallel, and windows of two tests on one display would cover each other. The server is
// stopped when the object goes.
class kroXvfbServer {
public:
    kroXvfbServer();
    ~kroXvfbServer();
    kroXvfbServer(const kroXvfbServer&) = delete;
    kroXvfbServer& operator=(const kroXvfbServer&) = delete;

    bool running() const { return !d_display.empty(); }
    // ":N", or empty when the server did not start.
    const std::string& display() const { return d_display; }

private:
    void start();
    void stop();

    pid_t d_pid = -1;
    std::string d_display;
};

#endif
