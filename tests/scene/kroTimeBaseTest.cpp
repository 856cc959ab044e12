#include "scene/kroTimeBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
// A frame clock whose milliseconds the test sets, so that no test waits for real time.
class kroTestClock : public kroTimeBase {
public:
    static inline int s_nowMS = 0;

    kroTestClock(int msPerFrame, int startMS) : kroTimeBase(msPerFrame, startingAt(startMS)) {}

    // Advances the clock to startMS + elapsedMS and takes a frame.
    void frameAt(int elapsedMS, int startMS) {
        s_nowMS = startMS + elapsedMS;
        updateFrameValues(true);
    }

private:
    static int now() { return s_nowMS; }
    static MillisecondSource startingAt(int startMS) {
        s_nowMS = startMS;
        return &now;
    }
};

constexpr int kStartMS = 7000;

void expectFrame(const kroTimeBase& clock, int base, float offset, float delta) {
    EXPECT_EQ(clock.getCurrentFrameBase(), base);
    EXPECT_EQ(clock.getCurrentFrameOffset(), offset);
    EXPECT_EQ(clock.getLastFrameDelta(), delta);
}
} // namespace

TEST(kroTimeBase, StartsWithoutFrameValues) {
    const kroTestClock clock(1000, kStartMS);
    expectFrame(clock, -1, 0.0f, 0.0f);
    EXPECT_EQ(clock.getSystemMS(), kStartMS);
}

TEST(kroTimeBase, CountsFromConstructionInWholeFramesAndFractions) {
    kroTestClock clock(1000, kStartMS);
    clock.frameAt(2500, kStartMS);
    expectFrame(clock, 2, 0.5f, 0.0f);
    clock.frameAt(3750, kStartMS);
    expectFrame(clock, 3, 0.75f, 1.25f);
    clock.frameAt(4250, kStartMS);
    expectFrame(clock, 4, 0.25f, 0.5f);
}

TEST(kroTimeBase, SplitsElapsedTimeForAnyFrameLength) {
    struct Case {
        int msPerFrame;
        int elapsedMS;
        int base;
        float offset;
    };
    const Case cases[] = {
        {1000, 0, 0, 0.0f},
        {1000, 999, 0, 0.999f},
        {1000, 1000, 1, 0.0f},
        {40, 100, 2, 0.5f},
        {3, 10, 3, 1.0f / 3},
        {1, 123456, 123456, 0.0f},
        {1000, 86400000, 86400, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.elapsedMS << " ms in frames of " << c.msPerFrame);
        kroTestClock clock(c.msPerFrame, kStartMS);
        clock.frameAt(c.elapsedMS, kStartMS);
        // Whatever time has passed, the first update has no previous one to measure from.
        expectFrame(clock, c.base, c.offset, 0.0f);
    }
}

TEST(kroTimeBase, DeltaIsZeroWhenNoTimePasses) {
    kroTestClock clock(1000, kStartMS);
    clock.frameAt(1500, kStartMS);
    clock.frameAt(2300, kStartMS);
    clock.frameAt(2300, kStartMS);
    expectFrame(clock, 2, 0.3f, 0.0f);
}

TEST(kroTimeBase, UpdateWithoutRefreshUsesTheLastReading) {
    kroTestClock clock(1000, kStartMS);
    kroTestClock::s_nowMS = kStartMS + 1250;
    clock.updateCurrentMS();
    kroTestClock::s_nowMS = kStartMS + 9000;
    clock.updateFrameValues(false);
    expectFrame(clock, 1, 0.25f, 0.0f);
    // A second update without a reading in between sees the same time again.
    clock.updateFrameValues(false);
    expectFrame(clock, 1, 0.25f, 0.0f);
    clock.updateFrameValues(true);
    expectFrame(clock, 9, 0.0f, 7.75f);
}

TEST(kroTimeBase, NonPositiveFrameLengthChangesNothing) {
    for (int msPerFrame : {0, -1000}) {
        SCOPED_TRACE(msPerFrame);
        kroTestClock clock(msPerFrame, kStartMS);
        clock.frameAt(2500, kStartMS);
        clock.updateFrameValues(false);
        clock.updateCurrentMS();
        clock.updateFrameValues(false);
        expectFrame(clock, -1, 0.0f, 0.0f);
    }
}

// The real clock counts whole milliseconds, so a sleep of 20 ms moves it on by at least 20.
TEST(kroTimeBase, RealClockAdvancesWithRealTime) {
    kroTimeBase clock(1000);
    const int before = clock.getSystemMS();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(clock.getSystemMS() - before, 20);
    clock.updateFrameValues(true);
    EXPECT_GE(clock.getCurrentFrameBase() + clock.getCurrentFrameOffset(), 0.02f);
}
