/*
 * Checks that a false KRO_ASSERT ends the process with a message giving condition, file, line and
 * function, with NDEBUG defined too, and that a true one lets execution go on.
 */
#include "math/kroAssert.h"

#include <gtest/gtest.h>

#include <string>

namespace {
void failOnNegative(int value) {
    KRO_ASSERT(value >= 0);
}
// The assertion sits exactly two lines above this one; a line inserted between them breaks the
// expected message.
constexpr int kAssertLine = __LINE__ - 2;
} // namespace

TEST(kroAssertDeathTest, ReportsConditionFileLineAndFunction) {
    // GCC and clang spell the anonymous namespace differently in a function's signature.
    const std::string kAnonymous = "(\\{anonymous\\}|\\(anonymous namespace\\))";
    const std::string message = "\"value >= 0\".*kroAssertTest\\.cpp, line " +
                                std::to_string(kAssertLine) + ", function void " + kAnonymous +
                                "::failOnNegative\\(int\\)";
    EXPECT_DEATH(failOnNegative(-1), message.c_str());
}

TEST(kroAssertDeathTest, StaysOnWithNDEBUG) {
#ifndef NDEBUG
    GTEST_SKIP() << "built without NDEBUG";
#else
    EXPECT_DEATH(failOnNegative(-1), "value >= 0");
#endif
}

TEST(kroAssert, PassingConditionDoesNothing) {
    failOnNegative(0);
}
