// The panel's frame figures from frames at chosen times: rate, last times, the plot's slots.

#include "app/kroFrameStats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr double kSlot = kroFrameStats::kSlotSeconds;

// The slot means in plot order, oldest first.
std::vector<float> history(const float* values, int offset) {
    std::vector<float> ordered;
    for (int i = 0; i < kroFrameStats::kSlotCount; ++i)
        ordered.push_back(values[(offset + i) % kroFrameStats::kSlotCount]);
    return ordered;
}

// Frames at a steady rate from start for the given time, each half a period into its period, so
// that none falls on a slot boundary.
void addSteadyFrames(kroFrameStats& stats, double start, double seconds, int rate,
                     double frameSeconds, double skinningSeconds) {
    const int frames = static_cast<int>(seconds * rate + 0.5);
    for (int i = 0; i < frames; ++i)
        stats.addFrame(start + (i + 0.5) / rate, frameSeconds, skinningSeconds);
}

TEST(kroFrameStats, StartsEmpty) {
    const kroFrameStats stats;
    EXPECT_EQ(stats.framesPerSecond(), 0.0);
    EXPECT_EQ(stats.lastFrameMs(), 0.0);
    EXPECT_EQ(stats.lastSkinningMs(), 0.0);
    for (float value : history(stats.frameHistoryMs(), stats.historyOffset()))
        EXPECT_EQ(value, 0.0f);
}

TEST(kroFrameStats, RateCountsTheFramesOfTheLastCompletedSecond) {
    struct Case {
        int d_rate;
        double d_seconds;
    };
    // Whole seconds, a start shorter than a second, and rates around the usual caps.
    const Case cases[] = {{60, 3.0}, {2000, 1.5}, {60, 0.5}, {144, 2.0}, {1, 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d_rate << " a second for " << c.d_seconds << " s");
        kroFrameStats stats;
        // From an arbitrary clock zero, as a steady clock gives it.
        addSteadyFrames(stats, 1234.0, c.d_seconds, c.d_rate, 0.001, 0.0005);
        // One frame opens the next slot; the last slot counts only once it is complete.
        stats.addFrame(1234.0 + c.d_seconds + kSlot / 2, 0.001, 0.0005);
        EXPECT_NEAR(stats.framesPerSecond(), c.d_rate, c.d_rate < 20 ? c.d_rate : 1e-6);
    }
}

TEST(kroFrameStats, RateFollowsAChangeWithinOneSecond) {
    kroFrameStats stats;
    addSteadyFrames(stats, 0.0, 2.0, 1000, 0.001, 0.0);
    addSteadyFrames(stats, 2.0, 1.0, 60, 0.001, 0.0);
    stats.addFrame(3.0 + kSlot / 2, 0.001, 0.0);
    EXPECT_NEAR(stats.framesPerSecond(), 60.0, 1e-6);
}

TEST(kroFrameStats, LastTimesAreTheLastFramesInMilliseconds) {
    kroFrameStats stats;
    stats.addFrame(0.01, 0.004, 0.003);
    stats.addFrame(0.02, 0.0025, 0.00125);
    EXPECT_DOUBLE_EQ(stats.lastFrameMs(), 2.5);
    EXPECT_DOUBLE_EQ(stats.lastSkinningMs(), 1.25);
}

TEST(kroFrameStats, HistoryHoldsEachSlotsMeanOldestFirstAndZeroForASlotWithoutFrames) {
    kroFrameStats stats;
    // Slot 0: two frames of 1 and 3 ms; slots 1 and 2 empty; slot 3: one frame of 8 ms.
    stats.addFrame(0.5 * kSlot, 0.001, 0.0002);
    stats.addFrame(0.7 * kSlot, 0.003, 0.0004);
    stats.addFrame(3.5 * kSlot, 0.008, 0.002);
    stats.addFrame(4.5 * kSlot, 0.001, 0.001);
    const std::vector<float> frame = history(stats.frameHistoryMs(), stats.historyOffset());
    const std::vector<float> skinning = history(stats.skinningHistoryMs(), stats.historyOffset());
    const int n = kroFrameStats::kSlotCount;
    EXPECT_FLOAT_EQ(frame[n - 4], 2.0f);
    EXPECT_FLOAT_EQ(skinning[n - 4], 0.3f);
    EXPECT_EQ(frame[n - 3], 0.0f);
    EXPECT_EQ(frame[n - 2], 0.0f);
    EXPECT_FLOAT_EQ(frame[n - 1], 8.0f);
    EXPECT_FLOAT_EQ(skinning[n - 1], 2.0f);
    for (int i = 0; i < n - 4; ++i)
        EXPECT_EQ(frame[static_cast<size_t>(i)], 0.0f) << "slot " << i;
}

TEST(kroFrameStats, HistoryKeepsOnlyItsLastSlotsAndAPauseLongerThanItClearsIt) {
    kroFrameStats stats;
    // Slot i holds one frame of i ms, for more slots than are kept.
    const int slots = kroFrameStats::kSlotCount + 30;
    for (int i = 0; i <= slots; ++i)
        stats.addFrame((i + 0.5) * kSlot, i / 1000.0, 0.0);
    std::vector<float> frame = history(stats.frameHistoryMs(), stats.historyOffset());
    for (int i = 0; i < kroFrameStats::kSlotCount; ++i)
        EXPECT_FLOAT_EQ(frame[static_cast<size_t>(i)],
                        static_cast<float>(slots - kroFrameStats::kSlotCount + i));

    // After minutes away (a window hidden, a debugger) nothing of before is left.
    stats.addFrame(600.0 + 0.5 * kSlot, 0.001, 0.0);
    stats.addFrame(600.0 + 1.5 * kSlot, 0.001, 0.0);
    frame = history(stats.frameHistoryMs(), stats.historyOffset());
    for (int i = 0; i < kroFrameStats::kSlotCount - 1; ++i)
        EXPECT_EQ(frame[static_cast<size_t>(i)], 0.0f) << "slot " << i;
    EXPECT_FLOAT_EQ(frame.back(), 1.0f);
    EXPECT_NEAR(stats.framesPerSecond(), 1.0, 1e-9);
}

TEST(kroFrameStatsDeathTest, ClockGoingBackAsserts) {
    // The program may hold a GL context with driver threads: the child starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    kroFrameStats stats;
    stats.addFrame(10.0, 0.001, 0.0);
    EXPECT_DEATH(stats.addFrame(9.0, 0.001, 0.0), "slot >= d_slot");
}
} // namespace
