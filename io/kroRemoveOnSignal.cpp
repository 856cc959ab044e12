#include "io/kroRemoveOnSignal.h"

#include "math/kroAssert.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// Read by the handler: a lock-free atomic is what a handler may touch besides sig_atomic_t.
std::atomic<const char*> s_name{nullptr};
std::atomic<bool> s_inUse{false};
struct sigaction s_previous[kSignalCount];
bool s_installed[kSignalCount];

int slotOf(int signal) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal)
            return i;
    return -1;
}

void removeThenEnd(int signal) {
    const char* const name = s_name.exchange(nullptr);
    if (name != nullptr)
        ::unlink(name);
    // The signal stays blocked until the handler returns, and then ends the program.
    const int slot = slotOf(signal);
    if (slot >= 0)
        ::sigaction(signal, &s_previous[slot], nullptr);
    ::raise(signal);
}

static_assert(std::atomic<const char*>::is_always_lock_free,
              "the signal handler reads the name without a lock");
} // namespace

kroRemoveOnSignal::kroRemoveOnSignal() {
    const bool inUse = s_inUse.exchange(true);
    KRO_ASSERT(!inUse);
    for (int i = 0; i < kSignalCount; ++i) {
        s_installed[i] = false;
        struct sigaction previous {};
        // Only where the signal would end the program: one it ignores or handles itself is the
        // program's business, and its handler may well let the write finish.
        if (::sigaction(kSignals[i], nullptr, &previous) != 0 ||
            (previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = removeThenEnd;
        sigemptyset(&action.sa_mask);
        // Each of them waits while another removes the file, so that none ends the program
        // before it is gone.
        for (const int other : kSignals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        s_installed[i] = ::sigaction(kSignals[i], &action, &s_previous[i]) == 0;
    }
}

kroRemoveOnSignal::~kroRemoveOnSignal() {
    disarm();
    for (int i = 0; i < kSignalCount; ++i)
        if (s_installed[i])
            ::sigaction(kSignals[i], &s_previous[i], nullptr);
    s_inUse = false;
}

void kroRemoveOnSignal::arm(const std::string& name) {
    s_name = name.c_str();
}

void kroRemoveOnSignal::disarm() {
    s_name = nullptr;
}

void kroEndAsSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // A signal whose default is not to end the program still ends it, with the shell's status.
    std::_Exit(128 + signal);
}
