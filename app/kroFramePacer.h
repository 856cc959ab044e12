#ifndef KRO_FRAME_PACER_H
#define KRO_FRAME_PACER_H

#include <chrono>
#include <functional>

// Holds frames to a cap of so many a second by waiting before a frame until its start time: the
// starts keep at least one period apart, on a grid of deadlines a period apart while the frames
// keep up (so a late wake-up is not passed on to the next frame), and from the present time
// again after a frame that ran late (so there is no burst to catch up). The wait is one sleep
// until the deadline, never a spin.
class kroFramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using NowFunction = std::function<Clock::time_point()>;
    using SleepUntilFunction = std::function<void(Clock::time_point)>;

    // framesPerSecond 0: no cap, never waits. Tests pass a clock of their own and a sleep that
    // moves it; the default ones are the steady clock and this thread's sleep.
    explicit kroFramePacer(int framesPerSecond, NowFunction now = Clock::now,
                           SleepUntilFunction sleepUntil = defaultSleepUntil);

    int framesPerSecond() const { return d_framesPerSecond; }
    // Returns when the next frame may start; its start counts from then.
    void waitForNextFrame();

private:
    static void defaultSleepUntil(Clock::time_point deadline);

    int d_framesPerSecond;
    Clock::duration d_period;
    NowFunction d_now;
    SleepUntilFunction d_sleepUntil;
    bool d_started = false;
    Clock::time_point d_nextStart;
};

#endif
