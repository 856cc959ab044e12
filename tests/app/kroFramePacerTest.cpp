#include "app/kroFramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {
using Clock = kroFramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A clock that only moves when the pacer sleeps on it (by the sleep's length plus a set
// oversleep, as a real sleep overshoots) or when a test spends time drawing a frame.
class FakeTime {
public:
    kroFramePacer pacer(int framesPerSecond) {
        return kroFramePacer(
            framesPerSecond, [this] { return d_now; },
            [this](Clock::time_point deadline) {
                d_sleeps.push_back(deadline - d_now);
                if (deadline > d_now)
                    d_now = deadline + d_oversleep;
            });
    }
    // Waits for the next frame, then spends frameTime drawing it; gives the frame's start.
    Clock::time_point frame(kroFramePacer& pacer, Clock::duration frameTime) {
        pacer.waitForNextFrame();
        const Clock::time_point start = d_now;
        d_now += frameTime;
        return start;
    }

    Clock::time_point d_now = Clock::time_point(std::chrono::hours(1000));
    Clock::duration d_oversleep = Clock::duration::zero();
    std::vector<Clock::duration> d_sleeps;
};

constexpr nanoseconds kPeriod60(16666666);

TEST(kroFramePacer, FirstFrameStartsAtOnceAndEachLaterOneAPeriodAfterThePrevious) {
    FakeTime time;
    kroFramePacer pacer = time.pacer(60);
    const Clock::time_point first = time.frame(pacer, milliseconds(2));
    EXPECT_TRUE(time.d_sleeps.empty());
    Clock::time_point previous = first;
    for (int i = 1; i <= 120; ++i) {
        const Clock::time_point start = time.frame(pacer, milliseconds(2));
        EXPECT_EQ(start - previous, kPeriod60) << "frame " << i;
        previous = start;
    }
    // Two seconds of frames take two seconds, to within the period's rounding to nanoseconds.
    EXPECT_LE(std::chrono::abs(previous - first - std::chrono::seconds(2)), microseconds(1));
    ASSERT_EQ(time.d_sleeps.size(), 120u);
    EXPECT_EQ(time.d_sleeps.back(), kPeriod60 - milliseconds(2));
}

TEST(kroFramePacer, OversleepIsNotPassedOnWhileFramesKeepUp) {
    FakeTime time;
    time.d_oversleep = microseconds(300);
    kroFramePacer pacer = time.pacer(50);
    const Clock::time_point first = time.frame(pacer, milliseconds(5));
    Clock::time_point last = first;
    for (int i = 0; i < 100; ++i)
        last = time.frame(pacer, milliseconds(5));
    // Every start is late by the oversleep only, not by the oversleeps added up.
    EXPECT_EQ(last - first, milliseconds(2000) + microseconds(300));
}

TEST(kroFramePacer, ALateFrameIsFollowedByAFullPeriodWithoutABurstToCatchUp) {
    FakeTime time;
    kroFramePacer pacer = time.pacer(60);
    time.frame(pacer, milliseconds(1));
    const Clock::time_point slow = time.frame(pacer, milliseconds(100));
    const Clock::time_point afterSlow = time.frame(pacer, milliseconds(1));
    EXPECT_EQ(afterSlow - slow, milliseconds(100)) << "starts at once once late";
    const Clock::time_point next = time.frame(pacer, milliseconds(1));
    EXPECT_EQ(next - afterSlow, kPeriod60);
}

TEST(kroFramePacer, NeverStartsTwoFramesWithinOnePeriodWhateverTheFramesTake) {
    const int rates[] = {1, 24, 60, 144, 1000};
    for (const int rate : rates) {
        SCOPED_TRACE(rate);
        FakeTime time;
        time.d_oversleep = microseconds(50);
        kroFramePacer pacer = time.pacer(rate);
        const Clock::duration period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / rate;
        Clock::time_point previous = time.frame(pacer, Clock::duration::zero());
        for (int i = 0; i < 200; ++i) {
            // Frames of every length from none to three periods.
            const Clock::time_point start = time.frame(pacer, period * (i % 7) / 2);
            EXPECT_GE(start - previous, period) << "frame " << i;
            previous = start;
        }
    }
}

TEST(kroFramePacer, ZeroMeansNoCapAndNeverWaits) {
    FakeTime time;
    kroFramePacer pacer = time.pacer(0);
    EXPECT_EQ(pacer.framesPerSecond(), 0);
    for (int i = 0; i < 10; ++i)
        time.frame(pacer, Clock::duration::zero());
    EXPECT_TRUE(time.d_sleeps.empty());
}

TEST(kroFramePacer, RealClockWaitsAtLeastUntilTheDeadline) {
    // Bounded from below only: a busy machine can make the wait longer, never shorter.
    kroFramePacer pacer(100);
    const Clock::time_point before = Clock::now();
    pacer.waitForNextFrame();
    pacer.waitForNextFrame();
    EXPECT_GE(Clock::now() - before, milliseconds(10));
}

TEST(kroFramePacerDeathTest, RefusesANegativeRate) {
    EXPECT_DEATH(kroFramePacer(-1), "framesPerSecond >= 0");
}
} // namespace
