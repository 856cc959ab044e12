// What the README says of the wave is the wave the demo starts with: it said "three seconds" of
// a clip that lasts 3.003.

#include "demo/kroWave.h"

#include "tests/support/kroTextFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {
TEST(kroWave, TheReadmesWaveLastsThePeriodOfTheWaveTheDemoStartsWith) {
    const std::string readme = readText(std::string(TARVIK_SOURCE_DIR) + "/README.md");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(readme, match, std::regex("one wave of ([0-9.]+) seconds")))
        << "the README gives no wave length";
    char period[32];
    std::snprintf(period, sizeof period, "%.3f", 1.0 / kroWave::kDefaultFrequency);
    EXPECT_EQ(match[1].str(), period);
}
} // namespace
