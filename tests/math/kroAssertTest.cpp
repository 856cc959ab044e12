#include "math/kroAssert.h"

#include <gtest/gtest.h>

namespace {
void failOnNegative(int value) { KRO_ASSERT(value >= 0); }
} // namespace

TEST(kroAssertDeathTest, ReportsConditionFileLineAndFunction) {
    EXPECT_DEATH(failOnNegative(-1),
                 "\"value >= 0\".*kroAssertTest\\.cpp, line 6, function void "
                 "\\{anonymous\\}::failOnNegative\\(int\\)");
}

TEST(kroAssertDeathTest, StaysOnWithNDEBUG) {
#ifndef NDEBUG
    GTEST_SKIP() << "built without NDEBUG";
#else
    EXPECT_DEATH(failOnNegative(-1), "value >= 0");
#endif
}

TEST(kroAssert, PassingConditionDoesNothing) { failOnNegative(0); }
