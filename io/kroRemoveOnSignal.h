#ifndef KRO_REMOVE_ON_SIGNAL_H
#define KRO_REMOVE_ON_SIGNAL_H

#include <string>

// While the object lives, SIGTERM, SIGINT or SIGHUP, where it would end the program, first removes
// the file named by the last arm(), then ends the program as the signal would have without the
// object (the default disposition is put back and the signal raised again). A signal the program
// ignores or handles itself is left to it. Guards a temporary file that nobody else knows the
// name of: a write stopped by a signal must not leave it behind.
//
// One object at a time in the process (an assertion); the name is read from the signal handler,
// so arm() keeps a pointer to the string, which must outlive the object or the next arm().
class kroRemoveOnSignal {
public:
    kroRemoveOnSignal();
    ~kroRemoveOnSignal();
    kroRemoveOnSignal(const kroRemoveOnSignal&) = delete;
    kroRemoveOnSignal& operator=(const kroRemoveOnSignal&) = delete;

    // The file to remove from now on.
    void arm(const std::string& name);
    // No file to remove any more: it is renamed or removed already.
    void disarm();
};

// Ends the program as signal ends it by default (killed by it, with its status for the shell),
// whatever its disposition was.
[[noreturn]] void kroEndAsSignal(int signal);

#endif
