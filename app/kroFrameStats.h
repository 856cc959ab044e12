#ifndef KRO_FRAME_STATS_H
#define KRO_FRAME_STATS_H

#include <array>

// What the last frames cost, for the panel: the frame rate over the last second, the CPU time of
// the last frame and of its skinning, and a short history of both for a plot. Frames are
// gathered into fixed time slots, so the history spans the same few seconds at 60 frames a second
// as at 2000, in storage of a fixed size: adding a frame never allocates.
//
// Times are seconds of one steady clock, given by the caller, never read here; they must not go
// backwards. Durations are seconds too; the getters answer in milliseconds.
class kroFrameStats {
public:
    static constexpr double kSlotSeconds = 0.05;
    // Slots kept for the plot: the last kSlotCount * kSlotSeconds seconds.
    static constexpr int kSlotCount = 100;
    // The frame rate counts the frames of this many of the last completed slots (one second).
    static constexpr int kRateSlots = 20;

    // A frame that ended at time now, having taken frameSeconds of CPU time, skinningSeconds of
    // which were spent skinning.
    void addFrame(double now, double frameSeconds, double skinningSeconds);

    // Frames a second over the last completed second, or over the completed slots while fewer
    // than a second's worth have passed; 0 before the first slot is complete.
    double framesPerSecond() const;
    double lastFrameMs() const { return d_lastFrameMs; }
    double lastSkinningMs() const { return d_lastSkinningMs; }

    // The mean of each completed slot, oldest first from historyOffset() on, wrapping around:
    // ready for ImGui::PlotLines. A slot without frames holds 0.
    const float* frameHistoryMs() const { return d_frameMs.data(); }
    const float* skinningHistoryMs() const { return d_skinningMs.data(); }
    int historyOffset() const { return d_next; }

private:
    void completeSlot();

    bool d_started = false;
    long long d_slot = 0; // the slot being filled, counted from the clock's zero
    int d_slotFrames = 0;
    double d_slotFrameSeconds = 0.0;
    double d_slotSkinningSeconds = 0.0;

    std::array<float, kSlotCount> d_frameMs{};
    std::array<float, kSlotCount> d_skinningMs{};
    std::array<int, kSlotCount> d_frames{};
    int d_next = 0;      // where the next completed slot goes
    int d_completed = 0; // completed slots so far, at most kSlotCount

    double d_lastFrameMs = 0.0;
    double d_lastSkinningMs = 0.0;
};

#endif
