/*
 * Drives kroSceneClock with scripted millisecond readings and checks the scene time and per-frame
 * change it reports while running, paused, stepped, rescaled or set. Every clock is paired with
 * its own Frames, which remembers the previous reading, derives the delta and passes both to
 * update(). After step(), setTime() or setSpeed() a test takes another frame before reading time()
 * or elapsed(), since the new time is expected from the next update on. Exact comparisons guard
 * values that must keep their bits; tolerances cover running time that picks up float rounding.
 */
#include "scene/kroSceneClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// A frame clock's readings as the demo's gives them: whole milliseconds, and the delta as the
// frame clock works it out in float (whole seconds apart plus the difference of the fractions).
struct Frames {
    // Negative until the first frame, which therefore gets a delta of 0; readings must not be
    // negative.
    int d_lastMS = -1;
    // Returns the delta handed to the clock.
    float at(kroSceneClock& clock, int ms) {
        // Going from 1984 to 2001 gives 1 + (0.001 - 0.984), about 0.017.
        const float delta = d_lastMS < 0 ? 0.0f
                                         : static_cast<float>(ms / 1000 - d_lastMS / 1000) +
                                               (static_cast<float>(ms % 1000) / 1000.0f -
                                                static_cast<float>(d_lastMS % 1000) / 1000.0f);
        d_lastMS = ms;
        clock.update(seconds(ms), delta);
        return delta;
    }
    static double seconds(int ms) {
        // The fraction is rounded to float before it is widened, so dividing ms by 1000.0 instead
        // would break the exact comparisons.
        return static_cast<double>(ms / 1000) + static_cast<float>(ms % 1000) / 1000.0f;
    }
};
} // namespace

TEST(kroSceneClock, LeftAloneIsTheFrameClockToTheBit) {
    kroSceneClock clock;
    Frames frames;
    float lastDelta = 0.0f;
    // The uneven steps of 17 to 23 ms cross second boundaries at varying fractions.
    for (int ms = 123; ms < 200000; ms += 17 + ms % 7) {
        const float delta = frames.at(clock, ms);
        ASSERT_EQ(clock.time(), Frames::seconds(ms)) << ms;
        ASSERT_EQ(clock.elapsed(), delta) << ms;
        lastDelta = delta;
    }
    // Shows that the loop compared real, non-zero deltas at its end.
    EXPECT_GT(lastDelta, 0.0f);
    EXPECT_FALSE(clock.paused());
    EXPECT_EQ(clock.speed(), 1.0);
}

TEST(kroSceneClock, PausedHoldsTheTimeAndResumingGoesOnWithoutAJump) {
    kroSceneClock clock;
    Frames frames;
    frames.at(clock, 1000);
    frames.at(clock, 1500);
    clock.pause();
    EXPECT_TRUE(clock.paused());
    // The last paused reading is 4988, so the frame at 5000 adds 12 ms and gives 1.512.
    for (int ms = 1516; ms < 5000; ms += 16) {
        frames.at(clock, ms);
        ASSERT_EQ(clock.time(), 1.5);
        ASSERT_EQ(clock.elapsed(), 0.0f);
    }
    clock.togglePause();
    EXPECT_FALSE(clock.paused());
    frames.at(clock, 5000);
    // On from the last frame's reading: the 16 ms since it are the scene's.
    EXPECT_NEAR(clock.time(), 1.5 + (5.0 - 4.988), 1e-6);
    frames.at(clock, 6000);
    EXPECT_NEAR(clock.time(), 2.512, 1e-6);
    EXPECT_NEAR(clock.elapsed(), 1.0f, 1e-6f);
    clock.togglePause();
    EXPECT_TRUE(clock.paused());
}

TEST(kroSceneClock, StepsPauseAndMoveByWholeFramesEitherWayExactly) {
    kroSceneClock clock;
    Frames frames;
    frames.at(clock, 2000);
    clock.step(1);
    EXPECT_TRUE(clock.paused());
    frames.at(clock, 2016);
    // The frame's own 16 ms must not count: only the step moves a paused clock.
    EXPECT_EQ(clock.time(), 2.0 + 1.0 / 60.0);
    EXPECT_FLOAT_EQ(clock.elapsed(), 1.0f / 60.0f);
    // Not rounded to the frame clock's milliseconds, and back again exactly.
    for (int i = 0; i < 7; ++i)
        clock.step(1);
    frames.at(clock, 2032);
    // Eight frames are multiplied out at once; adding 1/60 eight times could round differently and
    // fail the exact comparison.
    EXPECT_EQ(clock.time(), 2.0 + 8 * (1.0 / 60.0));
    EXPECT_FLOAT_EQ(clock.elapsed(), 7.0f / 60.0f);
    clock.step(-8);
    frames.at(clock, 2048);
    EXPECT_EQ(clock.time(), 2.0);
    EXPECT_FLOAT_EQ(clock.elapsed(), -8.0f / 60.0f);
    clock.step(-1);
    frames.at(clock, 2064);
    EXPECT_EQ(clock.time(), 2.0 - 1.0 / 60.0);
    // Stepping while paused keeps it paused.
    EXPECT_TRUE(clock.paused());
}

TEST(kroSceneClock, StepsBackStopAtTimeZero) {
    struct Case {
        double d_start;
        int d_frames;
        double d_time;
    };
    const Case cases[] = {
        {0.0, -1, 0.0},
        {1.0 / 60.0, -1, 0.0},
        // Part of a frame left: the time stops at 0 rather than a step short of it.
        {0.05, -4, 0.0},
        {0.05, -1000, 0.0},
        {2.0, -60, 1.0},
        {0.0, 3, 3.0 / 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d_frames << " frames from " << c.d_start);
        kroSceneClock clock;
        Frames frames;
        // Pausing first keeps the frame at 1000 from adding running time to the start value.
        clock.pause();
        clock.setTime(c.d_start);
        frames.at(clock, 1000);
        ASSERT_EQ(clock.time(), c.d_start);
        clock.step(c.d_frames);
        frames.at(clock, 1016);
        EXPECT_EQ(clock.time(), c.d_time);
        // And on from there.
        clock.step(1);
        frames.at(clock, 1032);
        // The step counts from the time shown, not from the unclamped one: after 1000 frames back
        // from 0.05, one forward gives 1/60.
        EXPECT_DOUBLE_EQ(clock.time(), c.d_time + 1.0 / 60.0);
    }
}

TEST(kroSceneClock, SpeedScalesTheRunningTimeClampedAndWithoutAJump) {
    struct Case {
        const char* d_name;
        double d_asked;
        double d_speed;
    };
    const Case cases[] = {
        {"slower", 0.5, 0.5},
        {"faster", 4.0, 4.0},
        {"below the range", 0.01, kroSceneClock::kMinSpeed},
        {"above the range", 10.0, kroSceneClock::kMaxSpeed},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), kroSceneClock::kMinSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        kroSceneClock clock;
        Frames frames;
        frames.at(clock, 3000);
        clock.setSpeed(c.d_asked);
        EXPECT_EQ(clock.speed(), c.d_speed);
        // A repeated reading has delta 0, so the new speed must not rescale time already passed:
        // at 0.5 the clock stays at 3.0 rather than dropping to 1.5.
        frames.at(clock, 3000);
        EXPECT_EQ(clock.time(), 3.0);
        frames.at(clock, 5000);
        EXPECT_NEAR(clock.time(), 3.0 + 2.0 * c.d_speed, 1e-6);
        EXPECT_NEAR(clock.elapsed(), 2.0 * c.d_speed, 1e-6);
    }
}

TEST(kroSceneClock, SetTimeShowsFromTheNextFramePausedOrRunningWithNoTimePassed) {
    kroSceneClock running;
    running.setTime(0.75);
    Frames frames;
    frames.at(running, 431);
    EXPECT_EQ(running.time(), 0.75);
    EXPECT_EQ(running.elapsed(), 0.0f);
    frames.at(running, 931);
    EXPECT_NEAR(running.time(), 1.25, 1e-6);
    EXPECT_NEAR(running.elapsed(), 0.5f, 1e-6f);

    kroSceneClock paused;
    paused.pause();
    Frames pausedFrames;
    pausedFrames.at(paused, 431);
    EXPECT_EQ(paused.time(), 0.0) << "paused before any frame: at time 0";
    // A negative time is accepted as set, and stepping forward from it is not pulled up to 0:
    // three frames give -2.45.
    paused.setTime(-2.5);
    pausedFrames.at(paused, 447);
    EXPECT_EQ(paused.time(), -2.5);
    EXPECT_EQ(paused.elapsed(), 0.0f);
    paused.step(3);
    pausedFrames.at(paused, 463);
    EXPECT_EQ(paused.time(), -2.5 + 3.0 / 60.0);
    paused.resume();
    pausedFrames.at(paused, 479);
    EXPECT_NEAR(paused.time(), -2.5 + 3.0 / 60.0 + 0.016, 1e-6);
}
