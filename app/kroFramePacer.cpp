/*
 * With a cap, keeps one deadline, d_nextStart, and sets it a period after the start of the frame
 * let through. A frame that comes early sleeps until the deadline; the first one and a late one
 * start at once.
 */
#include "app/kroFramePacer.h"

#include "math/kroAssert.h"

#include <thread>

kroFramePacer::kroFramePacer(int framesPerSecond, NowFunction now, SleepUntilFunction sleepUntil)
    : d_framesPerSecond(framesPerSecond), d_period(Clock::duration::zero()), d_now(std::move(now)),
      d_sleepUntil(std::move(sleepUntil)) {
    KRO_ASSERT(framesPerSecond >= 0);
    KRO_ASSERT(d_now && d_sleepUntil);
    if (framesPerSecond > 0)
        d_period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / framesPerSecond;
}

void kroFramePacer::defaultSleepUntil(Clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

void kroFramePacer::waitForNextFrame() {
    if (d_framesPerSecond == 0)
        return;
    const Clock::time_point now = d_now();
    Clock::time_point start = now;
    if (d_started && now < d_nextStart) {
        d_sleepUntil(d_nextStart);
        // The deadline counts, not the wake-up: waking 2 ms late does not move the next deadline.
        start = d_nextStart;
    }
    d_started = true;
    d_nextStart = start + d_period;
}
