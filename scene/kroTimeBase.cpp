/*
 * Measures time from the reading taken at construction and splits it into whole frames and a
 * fraction, keeping the last pair so that the next update can take the difference.
 */
#include "scene/kroTimeBase.h"

#include <chrono>

kroTimeBase::kroTimeBase(int msPerFrame) : kroTimeBase(msPerFrame, &kroTimeBase::steadyMS) {}

kroTimeBase::kroTimeBase(int msPerFrame, MillisecondSource msSource)
    : d_startMS(0), d_currentMS(0), d_msPerFrame(msPerFrame), d_currentFrameBase(-1),
      d_currentFrameOffset(0.0f), d_lastFrameBase(-1), d_lastFrameOffset(0.0f),
      d_lastFrameDelta(0.0f), d_msSource(msSource) {
    // Read here in the body because getSystemMS calls d_msSource, which is initialised last.
    d_startMS = getSystemMS();
}

int kroTimeBase::steadyMS() {
    using Clock = std::chrono::steady_clock;
    // Counting from the first reading keeps the value small, so the differences taken from it
    // stay far from int overflow whatever the machine's uptime.
    static const Clock::time_point origin = Clock::now();
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin).count());
}

int kroTimeBase::getSystemMS() const {
    return d_msSource();
}

void kroTimeBase::updateCurrentMS() {
    d_currentMS = getSystemMS() - d_startMS;
}

void kroTimeBase::updateFrameValues(bool refresh) {
    if (d_msPerFrame <= 0)
        return;
    if (refresh)
        updateCurrentMS();
    d_currentFrameBase = d_currentMS / d_msPerFrame;
    // With 40 ms per frame and 130 ms elapsed, the base is 3 and the offset (130 - 120) / 40 =
    // 0.25.
    d_currentFrameOffset = static_cast<float>(
        static_cast<double>(d_currentMS - d_currentFrameBase * d_msPerFrame) / d_msPerFrame);
    // Subtracting whole frames as integers keeps the delta precise at large frame numbers: from
    // 3.25 to 5.0 it is 2 + (0 - 0.25) = 1.75.
    if (d_lastFrameBase == -1)
        d_lastFrameDelta = 0.0f;
    else
        d_lastFrameDelta = static_cast<float>(d_currentFrameBase - d_lastFrameBase) +
                           (d_currentFrameOffset - d_lastFrameOffset);
    d_lastFrameBase = d_currentFrameBase;
    d_lastFrameOffset = d_currentFrameOffset;
}
