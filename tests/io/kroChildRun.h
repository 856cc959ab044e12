#ifndef KRO_CHILD_RUN_H
#define KRO_CHILD_RUN_H

#include <functional>
#include <string>

// How a function run in a child process of its own ended, and what it wrote to the reporting
// descriptor it was handed (its standard descriptors are its own business).
struct kroChildRun {
    bool d_exited = false;
    int d_status = -1; // the exit status when d_exited
    int d_signal = 0;  // the signal that ended it otherwise
    std::string d_report;
};

// Runs body(reportFd) in a forked child, which exits with the status body returns.
kroChildRun kroRunInChild(const std::function<int(int reportFd)>& body);

#endif
