#ifndef KRO_TIMEBASE_H
#define KRO_TIMEBASE_H

// Animation time in frames of a fixed length, from a steady real-time millisecond clock.
//
// Once per picture the owner calls updateFrameValues(true) and then reads the whole frames since
// construction (base), the fraction of the current frame (offset, 0 to 1) and the frames since
// the previous update (delta, 0 on the first). With 1000 ms per frame, frames are seconds.
// A frame length of 0 or less leaves every value as it is. Not thread-safe.
class kroTimeBase {
public:
    explicit kroTimeBase(int msPerFrame);
    ~kroTimeBase() = default;

    // Milliseconds of real time, increasing steadily while the program runs (counted from the
    // first call in the process, so 32 bits last about 24 days). Not processor time: that would
    // race under a multi-threaded GL driver and crawl while the program waits for the display.
    int getSystemMS() const;

    void updateCurrentMS();
    void updateFrameValues(bool refresh);

    int getCurrentFrameBase() const { return d_currentFrameBase; }
    float getCurrentFrameOffset() const { return d_currentFrameOffset; }
    float getLastFrameDelta() const { return d_lastFrameDelta; }

protected:
    using MillisecondSource = int (*)();
    // For tests: a clock driven by msSource instead of real time.
    kroTimeBase(int msPerFrame, MillisecondSource msSource);

private:
    static int steadyMS();

    int d_startMS;
    int d_currentMS;
    int d_msPerFrame;
    int d_currentFrameBase;
    float d_currentFrameOffset;
    int d_lastFrameBase;
    float d_lastFrameOffset;
    float d_lastFrameDelta;
    MillisecondSource d_msSource;
};

#endif
