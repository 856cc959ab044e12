/*
 * Sorts frames into slots of 0.05 s by their end time and sums them up until a frame of a later
 * slot arrives. Only then is the slot closed, its means and its frame count going into ring
 * buffers that share d_next. The frame rate is read from the newest entries of the rings, so the
 * slot being filled does not count yet.
 */
#include "app/kroFrameStats.h"

#include "math/kroAssert.h"

#include <algorithm>
#include <cmath>

void kroFrameStats::addFrame(double now, double frameSeconds, double skinningSeconds) {
    const long long slot = static_cast<long long>(std::floor(now / kSlotSeconds));
    if (!d_started) {
        d_started = true;
        d_slot = slot;
    }
    KRO_ASSERT(slot >= d_slot);
    // A pause longer than the history leaves nothing of it; no need to walk every empty slot.
    const long long gap = std::min<long long>(slot - d_slot, kSlotCount + 1);
    // At most 101 rounds: the first closes the slot being filled, the other 100 overwrite the
    // whole history with empty slots.
    for (long long i = 0; i < gap; ++i)
        completeSlot();
    d_slot = slot;

    ++d_slotFrames;
    d_slotFrameSeconds += frameSeconds;
    d_slotSkinningSeconds += skinningSeconds;
    d_lastFrameMs = frameSeconds * 1000.0;
    d_lastSkinningMs = skinningSeconds * 1000.0;
}

void kroFrameStats::completeSlot() {
    // An empty slot divides by 1, so its means are 0 and not NaN.
    const double frames = d_slotFrames > 0 ? d_slotFrames : 1;
    d_frameMs[static_cast<size_t>(d_next)] =
        static_cast<float>(d_slotFrameSeconds * 1000.0 / frames);
    d_skinningMs[static_cast<size_t>(d_next)] =
        static_cast<float>(d_slotSkinningSeconds * 1000.0 / frames);
    d_frames[static_cast<size_t>(d_next)] = d_slotFrames;
    d_next = (d_next + 1) % kSlotCount;
    d_completed = std::min(d_completed + 1, kSlotCount);
    d_slotFrames = 0;
    d_slotFrameSeconds = 0.0;
    d_slotSkinningSeconds = 0.0;
}

double kroFrameStats::framesPerSecond() const {
    const int slots = std::min(d_completed, kRateSlots);
    if (slots == 0)
        return 0.0;
    long long frames = 0;
    // Walks back from the newest slot; adding kSlotCount keeps the index from going negative:
    // d_next 0 and i 1 give 99.
    for (int i = 1; i <= slots; ++i)
        frames += d_frames[static_cast<size_t>((d_next - i + kSlotCount) % kSlotCount)];
    return static_cast<double>(frames) / (slots * kSlotSeconds);
}
