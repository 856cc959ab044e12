#ifndef KRO_SKIN_LINEAR_BLEND_H
#define KRO_SKIN_LINEAR_BLEND_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinVector.h"

#include <cstdint>

// Linear blend skinning as a policy of the kernels: each bone turns the rest position about
// its rest start and moves it with its posed start, and a vertex adds each of its bones'
// displacements times the bone's factor to its rest position, slot by slot in chain order. In
// an anonymous namespace, for the reason given in bones/kroSkinVector.h.

namespace {
struct kroSkinLinearBlend {
    static constexpr kroSkinMethod kMethod = kroSkinMethod::kLinearBlend;

    // A bone's frame values: the rotation matrix's entries 0, 1, 2, 4, 5, 6, 8, 9, 10, the rest
    // start, and the posed start minus the rest start. The last is exactly 0 at rest, as the
    // posed chain adds the same lengths in the same order as the rest chain.
    enum { kMatrix = 0, kStart = 9, kMoved = 12, kValues = 15 };

    static void frameValues(const kroSkinKernels::BonePose& pose, float* pValues) {
        const float* m = pose.d_matrix;
        const int entries[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
        for (int i = 0; i < 9; ++i)
            pValues[kMatrix + i] = m[entries[i]];
        for (int i = 0; i < 3; ++i) {
            pValues[kStart + i] = pose.d_restStart[i];
            pValues[kMoved + i] = pose.d_posedStart[i] - pose.d_restStart[i];
        }
    }

    // T's lanes of vertices from their rest positions, their bones added one by one.
    template <class T>
    struct Vertex {
        Point<T> d_rest;
        Point<T> d_posed;

        KRO_INLINE explicit Vertex(const Point<T>& rest) : d_rest(rest), d_posed(rest) {}

        // One bone's frame values, and its factor in each lane. The rotation goes through the
        // same float expressions as kroQuat::rotatePoint.
        KRO_INLINE void add(const kroSkinKernels::BoneValue* b, const T& factor) {
            const T lx = d_rest.x - loadRepeated<T>(b[kStart].d_lanes);
            const T ly = d_rest.y - loadRepeated<T>(b[kStart + 1].d_lanes);
            const T lz = d_rest.z - loadRepeated<T>(b[kStart + 2].d_lanes);
            const T mx = loadRepeated<T>(b[0].d_lanes) * lx + loadRepeated<T>(b[3].d_lanes) * ly +
                         loadRepeated<T>(b[6].d_lanes) * lz;
            const T my = loadRepeated<T>(b[1].d_lanes) * lx + loadRepeated<T>(b[4].d_lanes) * ly +
                         loadRepeated<T>(b[7].d_lanes) * lz;
            const T mz = loadRepeated<T>(b[2].d_lanes) * lx + loadRepeated<T>(b[5].d_lanes) * ly +
                         loadRepeated<T>(b[8].d_lanes) * lz;
            d_posed.x = d_posed.x + ((mx - lx) + loadRepeated<T>(b[kMoved].d_lanes)) * factor;
            d_posed.y = d_posed.y + ((my - ly) + loadRepeated<T>(b[kMoved + 1].d_lanes)) * factor;
            d_posed.z = d_posed.z + ((mz - lz) + loadRepeated<T>(b[kMoved + 2].d_lanes)) * factor;
        }

        KRO_INLINE Point<T> posed() const { return d_posed; }
    };
};
} // namespace

#endif
