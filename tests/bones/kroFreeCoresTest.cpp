/*
 * Checks the two steps of the free-core estimate apart from the real machine. readTicks turns the
 * kernel's text into a sample's total and busy ticks, and between compares two samples and answers
 * with a whole number of cores. Texts and samples are made up here, so the results do not depend
 * on the load while the tests run.
 */
#include "bones/kroFreeCores.h"

#include <gtest/gtest.h>

TEST(kroFreeCores, ReadsTheMachinesTicksFromTheFirstLineOfTheKernelsFigures) {
    kroFreeCores::Sample sample;
    // user, nice, system, idle, iowait, irq, softirq, steal, then guest and guest_nice, which
    // user and nice already hold.
    ASSERT_TRUE(kroFreeCores::readTicks(
        "cpu  101 2 30 4000 500 6 70 8 900 10\ncpu0 1 1 1 1 1 1 1 1 0 0\n", sample));
    // Idle and iowait (4000 and 500) count towards the total of 4717 but not towards the 217 busy
    // ticks.
    EXPECT_EQ(sample.d_ticks, 101u + 2 + 30 + 4000 + 500 + 6 + 70 + 8);
    EXPECT_EQ(sample.d_busyTicks, 101u + 2 + 30 + 6 + 70 + 8);
}

TEST(kroFreeCores, LeavesTheSampleAsItWasForATextOfOtherFigures) {
    for (const char* pText : {"", "cpu", "cpu  1 2 3 4 5 6 7", "cpu0 1 2 3 4 5 6 7 8 9 10",
                              "intr 1 2 3 4 5 6 7 8", "cpu  x 2 3 4 5 6 7 8"}) {
        SCOPED_TRACE(pText);
        kroFreeCores::Sample sample;
        // Marks other than zero, so that a failed read that clears the sample shows as well.
        sample.d_ticks = 17;
        sample.d_busyTicks = 5;
        EXPECT_FALSE(kroFreeCores::readTicks(pText, sample));
        EXPECT_EQ(sample.d_ticks, 17u);
        EXPECT_EQ(sample.d_busyTicks, 5u);
    }
}

TEST(kroFreeCores, LeavesTheCoresOtherProcessesKeepBusy) {
    // 8 of a machine's 16 cores for the process, over two seconds of 100 ticks each.
    constexpr int kCores = 8;
    constexpr int kMachine = 16;
    constexpr std::uint64_t kTicks = kMachine * 200;
    struct Case {
        const char* name;
        double busyCores;
        double ownCores;
        // What is left of the 8 after the load elsewhere (busyCores - ownCores), to the nearest
        // core and at least 1: 8 - 1.6 = 6.4 gives 6.
        int free;
    };
    const Case cases[] = {
        {"an idle machine", 0.0, 0.0, 8},
        {"two cores busy elsewhere", 2.0, 0.0, 6},
        {"the process's own three cores", 3.0, 3.0, 8},
        {"its own three and two elsewhere", 5.0, 3.0, 6},
        {"less than half a core elsewhere", 0.4, 0.0, 8},
        {"more than half a core elsewhere", 1.6, 0.0, 6},
        {"more busy elsewhere than the process has", 15.0, 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kroFreeCores::Sample before;
        before.d_ticks = 1000000;
        before.d_busyTicks = 300000;
        before.d_ownSeconds = 40.0;
        before.d_seconds = 7000.0;
        kroFreeCores::Sample after = before;
        after.d_ticks += kTicks;
        after.d_busyTicks += static_cast<std::uint64_t>(c.busyCores * 200);
        // Processor time adds up over cores: three cores for two seconds are 6 seconds, against
        // 600 busy ticks.
        after.d_ownSeconds += 2.0 * c.ownCores;
        after.d_seconds += 2.0;
        EXPECT_EQ(kroFreeCores::between(before, after, kCores, kMachine), c.free);
    }
}

TEST(kroFreeCores, GivesEveryCoreForAStretchWithoutFigures) {
    kroFreeCores::Sample before;
    before.d_ticks = 5000;
    before.d_busyTicks = 4000;
    before.d_ownSeconds = 3.0;
    before.d_seconds = 100.0;
    // No tick, counters that went back (a suspended machine), and no time.
    kroFreeCores::Sample still = before;
    still.d_seconds = 101.0;
    kroFreeCores::Sample back = before;
    back.d_ticks = 6000;
    // Only the busy count falls, from 4000 to 100; being unsigned, its plain difference would wrap
    // to a huge number.
    back.d_busyTicks = 100;
    back.d_seconds = 101.0;
    // The ticks move on but d_seconds stays at 100, so there is no elapsed time to divide by.
    kroFreeCores::Sample instant = before;
    instant.d_ticks = 6000;
    instant.d_busyTicks = 5000;
    for (const kroFreeCores::Sample& after : {still, back, instant})
        EXPECT_EQ(kroFreeCores::between(before, after, 6, 12), 6);
}
