#ifndef KRO_ASSERT_H
#define KRO_ASSERT_H

// The project's one assertion. It is always on, also in release builds: a broken precondition is
// a programming error, and carrying on would only move the failure somewhere harder to read.
// On failure it writes the condition, the source file, the line and the function signature to
// standard error and aborts.

[[noreturn]] void kroAssertFailed(const char* condition, const char* file, int line,
                                  const char* function);

#define KRO_ASSERT(condition)                                                                      \
    ((condition) ? static_cast<void>(0)                                                            \
                 : kroAssertFailed(#condition, __FILE__, __LINE__, __PRETTY_FUNCTION__))

#endif
