/*
 * Reports a failed assertion on standard error, flushes the message and aborts, so control never
 * returns to the caller.
 */
#include "math/kroAssert.h"

#include <cstdio>
#include <cstdlib>

void kroAssertFailed(const char* condition, const char* file, int line, const char* function) {
    std::fprintf(stderr, "Assertion failed: \"%s\", file %s, line %d, function %s\n", condition,
                 file, line, function);
    std::fflush(stderr);
    std::abort();
}
