#ifndef KRO_SKIN_STEPS_H
#define KRO_SKIN_STEPS_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinTable.h"
#include "bones/kroSkinVector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The steps of a frame, written once over a vector type V of bones/kroSkinVector.h: a source
// that includes this compiles them for its own instruction set, and wraps them in its kernels.
// Each step works on a range of vertices (or rings) V's lanes at a time, with narrower vectors
// or one vertex at a time where fewer are left; every lane does the one-vertex steps in the same
// order, so every width gives the same bits. In an anonymous namespace, for the reason given in
// bones/kroSkinVector.h.

namespace {
using kroSkinKernels::Frame;

// Calls f(T{}, i) over [first, end) with T the widest type that fits: whole vectors, then one
// more vector ending at end (overlapping the one before; each vertex is a pure function of the
// tables, so it is only written twice with the same bits), narrower or one by one when the range
// is shorter than a vector.
template <class V, class F>
KRO_INLINE void forBlocks(std::uint32_t first, std::uint32_t end, const F& f) {
    constexpr std::uint32_t width = Lanes<V>::kCount;
    if (end - first >= width) {
        std::uint32_t i = first;
        for (; i + width <= end; i += width)
            f(V{}, i);
        if (i < end)
            f(V{}, end - width);
    } else if constexpr (width > 4) {
        forBlocks<v4sf>(first, end, f);
    } else {
        for (std::uint32_t i = first; i < end; ++i)
            f(0.0f, i);
    }
}

// The face normal of the ordered triangle (a, b, c) from u = Pc - Pb and v = Pa - Pb: u × v,
// unnormalised so that every face counts with its area.
template <class T>
KRO_INLINE void storeFace(float* const* pFaces, std::uint32_t at, const T& ux, const T& uy,
                          const T& uz, const T& vx, const T& vy, const T& vz) {
    store(pFaces[0] + at, uy * vz - vy * uz);
    store(pFaces[1] + at, uz * vx - vz * ux);
    store(pFaces[2] + at, ux * vy - vx * uy);
}

// Vertices v on of a run's block, from its lane p points at: the rest position plus, slot by
// slot in chain order, the displacement of the slot's bone times its share of the weight.
template <class T>
KRO_INLINE void skinLanes(const Frame& f, const float* p, std::uint32_t v,
                          const std::uint32_t* pBones, std::uint32_t slotCount) {
    using Bone = kroSkinTable::BoneFrame;
    constexpr std::uint32_t lanes = kroSkinTable::kLanes;
    const T rx = load<T>(p);
    const T ry = load<T>(p + lanes);
    const T rz = load<T>(p + 2 * lanes);
    T px = rx;
    T py = ry;
    T pz = rz;
    const auto slot = [&](std::uint32_t k) __attribute__((always_inline)) {
        const float(*b)[Bone::kLanes] = f.d_bones[pBones[k]].d_values;
        const T factor = load<T>(p + (3 + k) * lanes);
        const T lx = rx - load<T>(b[Bone::kStart]);
        const T ly = ry - load<T>(b[Bone::kStart + 1]);
        const T lz = rz - load<T>(b[Bone::kStart + 2]);
        const T mx = load<T>(b[0]) * lx + load<T>(b[3]) * ly + load<T>(b[6]) * lz;
        const T my = load<T>(b[1]) * lx + load<T>(b[4]) * ly + load<T>(b[7]) * lz;
        const T mz = load<T>(b[2]) * lx + load<T>(b[5]) * ly + load<T>(b[8]) * lz;
        px = px + ((mx - lx) + load<T>(b[Bone::kMoved])) * factor;
        py = py + ((my - ly) + load<T>(b[Bone::kMoved + 1])) * factor;
        pz = pz + ((mz - lz) + load<T>(b[Bone::kMoved + 2])) * factor;
    };
    // The tentacle's vertices have two or three slots: unrolled, the slots' loads and products
    // overlap.
    if (slotCount == 3) {
        slot(0);
        slot(1);
        slot(2);
    } else if (slotCount == 2) {
        slot(0);
        slot(1);
    } else {
        for (std::uint32_t k = 0; k < slotCount; ++k)
            slot(k);
    }
    store(f.d_positions[0] + v, px);
    store(f.d_positions[1] + v, py);
    store(f.d_positions[2] + v, pz);
    storePacked(f.d_packedPositions + 4 * static_cast<std::size_t>(v), px, py, pz);
}

// One run's vertices, V's lanes at a time.
template <class V>
KRO_INLINE void skinRun(const Frame& f, std::size_t index) {
    constexpr std::uint32_t lanes = kroSkinTable::kLanes;
    const kroSkinTable::Run& run = f.d_runs[index];
    const std::uint32_t* pBones = f.d_runBones + run.d_slotBegin;
    const std::uint32_t slotCount = run.d_slotCount;
    const std::uint32_t stride = (3 + slotCount) * lanes;
    const float* p = f.d_blocks + run.d_blockBegin;
    if (run.d_count < lanes) {
        for (std::uint32_t i = 0; i < run.d_count; ++i)
            skinLanes<float>(f, p + i, run.d_first + i, pBones, slotCount);
        return;
    }
    const std::uint32_t blocks = (run.d_count + lanes - 1) / lanes;
    for (std::uint32_t j = 0; j < blocks; ++j, p += stride) {
        const std::uint32_t v = run.d_first + std::min(j * lanes, run.d_count - lanes);
        for (std::uint32_t i = 0; i < lanes; i += Lanes<V>::kCount)
            skinLanes<V>(f, p + i, v + i, pBones, slotCount);
    }
}

// Vertex at's position from the frame's x, y and z arrays, T's lanes of them.
template <class T>
struct Point {
    T x;
    T y;
    T z;
};

template <class T>
KRO_INLINE Point<T> loadPoint(const float* const* p, std::uint32_t at) {
    return {load<T>(p[0] + at), load<T>(p[1] + at), load<T>(p[2] + at)};
}

// Strip g of a tube joins ring g + 1 (up) to ring g (lo); its quad s gives the triangles
// A = (up s, lo s, up s+1) and B = (up s+1, lo s, lo s+1), stored at index R g + s of the A and
// the B faces (R the ring size). Item rings - 1 is the cap's fan, T = (tip, r s, r s+1) of the
// last ring, stored as its B faces. Every other index (s = S, the strip below the first ring,
// the A faces of the last ring) holds a zero face: a sum that starts at +0 can never be -0, so
// adding +0 leaves it as it is, and every vertex can add the same six faces.
template <class V>
KRO_INLINE void tubeFaces(const Frame& f, std::uint32_t g) {
    const std::uint32_t ringSize = f.d_ringSize;
    const std::uint32_t sides = ringSize - 1;
    const float* const* p = f.d_positions;
    const std::uint32_t lo = g * ringSize;
    if (g + 1 < f.d_rings) {
        const std::uint32_t up = lo + ringSize;
        forBlocks<V>(
            0, sides, [&](auto lanes, std::uint32_t s) __attribute__((always_inline)) {
                using T = decltype(lanes);
                const Point<T> up0 = loadPoint<T>(p, up + s);
                const Point<T> up1 = loadPoint<T>(p, up + s + 1);
                const Point<T> lo0 = loadPoint<T>(p, lo + s);
                const Point<T> lo1 = loadPoint<T>(p, lo + s + 1);
                storeFace(f.d_faces, lo + s, up1.x - lo0.x, up1.y - lo0.y, up1.z - lo0.z,
                          up0.x - lo0.x, up0.y - lo0.y, up0.z - lo0.z);
                storeFace(f.d_facesB, lo + s, lo1.x - lo0.x, lo1.y - lo0.y, lo1.z - lo0.z,
                          up1.x - lo0.x, up1.y - lo0.y, up1.z - lo0.z);
            });
    } else {
        const std::uint32_t tip = f.d_rings * ringSize;
        const float tipX = p[0][tip];
        const float tipY = p[1][tip];
        const float tipZ = p[2][tip];
        forBlocks<V>(
            0, sides, [&](auto lanes, std::uint32_t s) __attribute__((always_inline)) {
                using T = decltype(lanes);
                const Point<T> r0 = loadPoint<T>(p, lo + s);
                const Point<T> r1 = loadPoint<T>(p, lo + s + 1);
                storeFace(f.d_facesB, lo + s, r1.x - r0.x, r1.y - r0.y, r1.z - r0.z,
                          splat<T>(tipX) - r0.x, splat<T>(tipY) - r0.y, splat<T>(tipZ) - r0.z);
            });
    }
}

template <class T>
KRO_INLINE void addFace(const float* const* pFaces, std::ptrdiff_t at, T& x, T& y, T& z) {
    x = x + load<T>(pFaces[0] + at);
    y = y + load<T>(pFaces[1] + at);
    z = z + load<T>(pFaces[2] + at);
}

// The sums of the ring vertices in [first, end), and of the tip if it is in the range. Vertex v
// (side s of ring g) gets, in the order the elements list them, the faces of the strip below as
// its upper ring (A s-1, B s-1, A s), then of the strip above as its lower ring (B s-1, A s,
// B s), which for the last ring are the fan's (T s-1, T s).
template <class V>
KRO_INLINE void tubeSums(const Frame& f, std::uint32_t first, std::uint32_t end) {
    const std::uint32_t ringSize = f.d_ringSize;
    const std::uint32_t tip = f.d_rings * ringSize;
    const std::ptrdiff_t below = -static_cast<std::ptrdiff_t>(ringSize);
    forBlocks<V>(
        first, std::min(end, tip), [&](auto lanes, std::uint32_t v) __attribute__((always_inline)) {
            using T = decltype(lanes);
            T x = splat<T>(0.0f);
            T y = splat<T>(0.0f);
            T z = splat<T>(0.0f);
            const std::ptrdiff_t at = v;
            addFace(f.d_faces, at + below - 1, x, y, z);
            addFace(f.d_facesB, at + below - 1, x, y, z);
            addFace(f.d_faces, at + below, x, y, z);
            addFace(f.d_facesB, at - 1, x, y, z);
            addFace(f.d_faces, at, x, y, z);
            addFace(f.d_facesB, at, x, y, z);
            store(f.d_sums[0] + v, x);
            store(f.d_sums[1] + v, y);
            store(f.d_sums[2] + v, z);
        });
    if (end > tip) {
        const std::uint32_t fan = tip - ringSize;
        float sum[3] = {0.0f, 0.0f, 0.0f};
        for (std::uint32_t s = 0; s + 1 < ringSize; ++s) {
            for (int i = 0; i < 3; ++i)
                sum[i] = sum[i] + f.d_facesB[i][fan + s];
        }
        for (int i = 0; i < 3; ++i)
            f.d_sums[i][tip] = sum[i];
    }
}

// The unit normals of vertices [first, end) from their sums, into the packed normals:
// normalise(x, y, z) normalises T's lanes in place, for T float and every vector up to V.
template <class V, class Normalise>
KRO_INLINE void normaliseRange(const Frame& f, std::uint32_t first, std::uint32_t end,
                               const Normalise& normalise) {
    forBlocks<V>(
        first, end, [&](auto lanes, std::uint32_t v) __attribute__((always_inline)) {
            using T = decltype(lanes);
            T x = load<T>(f.d_sums[0] + v);
            T y = load<T>(f.d_sums[1] + v);
            T z = load<T>(f.d_sums[2] + v);
            normalise(x, y, z);
            storePacked(f.d_packedNormals + 4 * static_cast<std::size_t>(v), x, y, z);
        });
}

} // namespace

#endif
