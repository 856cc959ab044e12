#ifndef KRO_SKIN_STEPS_H
#define KRO_SKIN_STEPS_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinPolicies.h"
#include "bones/kroSkinVector.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The steps of a frame, written once over a vector type V of bones/kroSkinVector.h and, where
// they pose vertices, a blend policy (bones/kroSkinPolicies.h): a source that includes this
// compiles them for its own instruction set, and wraps them in its kernels.
// Each step works on a range of vertices (or rings) V's lanes at a time, with narrower vectors
// or one vertex at a time where fewer are left; every lane does the one-vertex steps in the same
// order, so every width gives the same bits. In an anonymous namespace, for the reason given in
// bones/kroSkinVector.h.

namespace {
using kroSkinKernels::Frame;
using kroSkinKernels::kLanes;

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
        forBlocks<typename Half<V>::Type>(first, end, f);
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

// Vertex at's position from the frame's x, y and z arrays, T's lanes of them.
template <class T>
KRO_INLINE Point<T> loadPoint(const float* const* p, std::ptrdiff_t at) {
    return {load<T>(p[0] + at), load<T>(p[1] + at), load<T>(p[2] + at)};
}

// T's lanes of a run's block data from p on; a vector of more lanes than a block takes the
// rest from the next block, stride floats on.
template <class T>
KRO_INLINE T loadBlock(const float* p, std::uint32_t stride) {
    if constexpr (Lanes<T>::kCount <= kLanes) {
        return load<T>(p);
    } else {
        static_assert(Lanes<T>::kCount == 2 * kLanes, "two blocks at most");
        using H = typename Half<T>::Type;
        return joined(load<H>(p), load<H>(p + stride));
    }
}

// T's lanes of a run's block, from its lane p points at (and of the next, stride floats on,
// for a vector wider than a block): the rest position, blended with its slots' bones in chain
// order as Policy blends them.
template <class Policy, class T>
KRO_INLINE Point<T> poseLanes(const Frame& f, const float* p, std::uint32_t stride,
                              const std::uint32_t* pBones, std::uint32_t slotCount) {
    typename Policy::template Vertex<T> vertex({loadBlock<T>(p, stride),
                                                loadBlock<T>(p + kLanes, stride),
                                                loadBlock<T>(p + 2 * kLanes, stride)});
    const auto slot = [&](std::uint32_t k) __attribute__((always_inline)) {
        vertex.add(f.d_bones + static_cast<std::size_t>(pBones[k]) * Policy::kValues,
                   loadBlock<T>(p + (3 + k) * kLanes, stride));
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
    return vertex.posed();
}

// Vertices v on of a run's block (and the next) into the frame's positions and the packed ones.
template <class Policy, class T>
KRO_INLINE void skinLanes(const Frame& f, const float* p, std::uint32_t stride, std::uint32_t v,
                          const std::uint32_t* pBones, std::uint32_t slotCount) {
    const Point<T> posed = poseLanes<Policy, T>(f, p, stride, pBones, slotCount);
    store(f.d_positions[0] + v, posed.x);
    store(f.d_positions[1] + v, posed.y);
    store(f.d_positions[2] + v, posed.z);
    storePacked(f.d_packedPositions + 4 * static_cast<std::size_t>(v), posed.x, posed.y, posed.z);
}

// The narrower of V and a block's lanes.
template <class V, bool kWider = (Lanes<V>::kCount > kLanes)>
struct BlockVectorOf {
    using Type = V;
};
template <class V>
struct BlockVectorOf<V, true> {
    using Type = typename Half<V>::Type;
};
template <class V>
using BlockVector = typename BlockVectorOf<V>::Type;

// One run's vertices, V's lanes at a time: a vector wider than a block takes two blocks where
// both are whole, not the last one, which overlaps the one before.
template <class V, class Policy>
KRO_INLINE void skinRun(const Frame& f, std::size_t index) {
    constexpr std::uint32_t lanes = kLanes;
    using B = BlockVector<V>;
    const kroSkinKernels::Run& run = f.d_runs[index];
    const std::uint32_t* pBones = f.d_runBones + run.d_slotBegin;
    const std::uint32_t slotCount = run.d_slotCount;
    const std::uint32_t stride = (3 + slotCount) * lanes;
    const float* p = f.d_blocks + run.d_blockBegin;
    if (run.d_count < lanes) {
        for (std::uint32_t i = 0; i < run.d_count; ++i)
            skinLanes<Policy, float>(f, p + i, stride, run.d_first + i, pBones, slotCount);
        return;
    }
    const std::uint32_t blocks = (run.d_count + lanes - 1) / lanes;
    std::uint32_t j = 0;
    if constexpr (Lanes<V>::kCount > lanes) {
        for (; (j + 2) * lanes <= run.d_count; j += 2, p += 2 * stride)
            skinLanes<Policy, V>(f, p, stride, run.d_first + j * lanes, pBones, slotCount);
    }
    for (; j < blocks; ++j, p += stride) {
        const std::uint32_t v = run.d_first + std::min(j * lanes, run.d_count - lanes);
        for (std::uint32_t i = 0; i < lanes; i += Lanes<B>::kCount)
            skinLanes<Policy, B>(f, p + i, stride, v + i, pBones, slotCount);
    }
}

// Three axes' pointers moved on by n.
template <class P>
struct Axes {
    P* d_axis[3];
    KRO_INLINE P* const* operator()() const { return d_axis; }
};

// (offset(p, 0) is a copy that a loop reads its pointers from: a vector store may write any
// memory for all the compiler knows, so pointers read through p would be read again after each.)
template <class P>
KRO_INLINE Axes<P> offset(P* const* p, std::ptrdiff_t n) {
    return {{p[0] + n, p[1] + n, p[2] + n}};
}

// Strip g of a tube joins ring g + 1 (up) to ring g (lo); its quad s gives the triangles
// A = (up s, lo s, up s+1) and B = (up s+1, lo s, lo s+1), stored at index s of the strip's A
// and B faces (R floats a strip, R the ring size). The last item is the cap's fan,
// T = (tip, r s, r s+1) of the last ring, stored as its B faces. Every other index (s = S, the
// strip below the first ring, the A faces of the fan) holds a zero face: a sum that starts at
// +0 can never be -0, so adding +0 leaves it as it is, and every vertex can add the same six
// faces. pLo points at ring lo's positions, ring up's up floats on from each of them.
template <class V>
KRO_INLINE void stripFaces(const float* const* pLo, std::ptrdiff_t up, std::uint32_t ringSize,
                           float* const* pA, float* const* pB) {
    const std::uint32_t sides = ringSize - 1;
    const Axes<const float> ring = offset(pLo, 0);
    const Axes<float> a = offset(pA, 0);
    const Axes<float> b = offset(pB, 0);
    forBlocks<V>(
        0, sides, [&](auto lanes, std::uint32_t s) __attribute__((always_inline)) {
            using T = decltype(lanes);
            const Point<T> up0 = loadPoint<T>(ring(), up + s);
            const Point<T> up1 = loadPoint<T>(ring(), up + s + 1);
            const Point<T> lo0 = loadPoint<T>(ring(), s);
            const Point<T> lo1 = loadPoint<T>(ring(), s + 1);
            storeFace(a(), s, up1.x - lo0.x, up1.y - lo0.y, up1.z - lo0.z, up0.x - lo0.x,
                      up0.y - lo0.y, up0.z - lo0.z);
            storeFace(b(), s, lo1.x - lo0.x, lo1.y - lo0.y, lo1.z - lo0.z, up1.x - lo0.x,
                      up1.y - lo0.y, up1.z - lo0.z);
        });
}

// The fan: pLast points at the last ring's positions, pTip at the tip's.
template <class V>
KRO_INLINE void fanFaces(const float* const* pLast, const float* const* pTip,
                         std::uint32_t ringSize, float* const* pB) {
    const std::uint32_t sides = ringSize - 1;
    const float tipX = pTip[0][0];
    const float tipY = pTip[1][0];
    const float tipZ = pTip[2][0];
    forBlocks<V>(
        0, sides, [&](auto lanes, std::uint32_t s) __attribute__((always_inline)) {
            using T = decltype(lanes);
            const Point<T> r0 = loadPoint<T>(pLast, s);
            const Point<T> r1 = loadPoint<T>(pLast, s + 1);
            storeFace(pB, s, r1.x - r0.x, r1.y - r0.y, r1.z - r0.z, splat<T>(tipX) - r0.x,
                      splat<T>(tipY) - r0.y, splat<T>(tipZ) - r0.z);
        });
}

// Strip g of the frame's tube, its faces at index R g on of the A and the B faces.
template <class V>
KRO_INLINE void tubeFaces(const Frame& f, std::uint32_t g) {
    const std::uint32_t ringSize = f.d_ringSize;
    const std::ptrdiff_t lo = static_cast<std::ptrdiff_t>(g) * ringSize;
    const Axes<const float> pLo = offset<const float>(f.d_positions, lo);
    if (g + 1 < f.d_rings)
        stripFaces<V>(pLo(), ringSize, ringSize, offset(f.d_faces, lo)(), offset(f.d_facesB, lo)());
    else
        fanFaces<V>(pLo(), offset<const float>(f.d_positions, lo + ringSize)(), ringSize,
                    offset(f.d_facesB, lo)());
}

template <class T>
KRO_INLINE void addFace(const float* const* pFaces, std::ptrdiff_t at, T& x, T& y, T& z) {
    x = x + load<T>(pFaces[0] + at);
    y = y + load<T>(pFaces[1] + at);
    z = z + load<T>(pFaces[2] + at);
}

// The sums of ring vertices [first, end), numbered from the first vertex of the ring whose
// strip pA and pB point at, the strip below it below floats on from each. Vertex v (side s of
// ring g) gets, in the order the elements list them, the faces of the strip below as its upper
// ring (A s-1, B s-1, A s), then of the strip above as its lower ring (B s-1, A s, B s), which
// for the last ring are the fan's (T s-1, T s).
template <class V>
KRO_INLINE void ringSums(const float* const* pA, const float* const* pB, std::ptrdiff_t below,
                         float* const* pSums, std::uint32_t first, std::uint32_t end) {
    const Axes<const float> a = offset(pA, 0);
    const Axes<const float> b = offset(pB, 0);
    const Axes<float> sums = offset(pSums, 0);
    const auto sumsAt = [&](auto lanes, std::uint32_t v) __attribute__((always_inline)) {
        using T = decltype(lanes);
        T x = splat<T>(0.0f);
        T y = splat<T>(0.0f);
        T z = splat<T>(0.0f);
        const std::ptrdiff_t at = v;
        addFace(a(), at + below - 1, x, y, z);
        addFace(b(), at + below - 1, x, y, z);
        addFace(a(), at + below, x, y, z);
        addFace(b(), at - 1, x, y, z);
        addFace(a(), at, x, y, z);
        addFace(b(), at, x, y, z);
        store(sums()[0] + v, x);
        store(sums()[1] + v, y);
        store(sums()[2] + v, z);
    };
    if constexpr (Lanes<V>::kCount == 16) {
        // The s - 1 faces are the vector before's moved on by a lane, so each turn loads four
        // vectors an axis, not six.
        if (end - first >= 16) {
            V aBelow[3];
            V bBelow[3];
            V bHere[3];
            std::uint32_t v = first;
            // The first turn loads its s - 1 faces, the ones after take them from the turn before.
            sumsAt(V{}, v);
            for (int i = 0; i < 3; ++i) {
                aBelow[i] = load<V>(a()[i] + (v + below));
                bBelow[i] = load<V>(b()[i] + (v + below));
                bHere[i] = load<V>(b()[i] + v);
            }
            v += 16;
            for (; v + 16 <= end; v += 16) {
                const std::ptrdiff_t at = v;
                for (int i = 0; i < 3; ++i) {
                    const V aB = load<V>(a()[i] + at + below);
                    const V bB = load<V>(b()[i] + at + below);
                    const V bH = load<V>(b()[i] + at);
                    V aB1;
                    V bB1;
                    V bH1;
                    laneBefore(aBelow[i], aB, aB1);
                    laneBefore(bBelow[i], bB, bB1);
                    laneBefore(bHere[i], bH, bH1);
                    V sum = splat<V>(0.0f) + aB1;
                    sum = sum + bB1;
                    sum = sum + aB;
                    sum = sum + bH1;
                    sum = sum + load<V>(a()[i] + at);
                    sum = sum + bH;
                    store(sums()[i] + v, sum);
                    aBelow[i] = aB;
                    bBelow[i] = bB;
                    bHere[i] = bH;
                }
            }
            if (v < end)
                sumsAt(V{}, end - 16);
            return;
        }
    }
    forBlocks<V>(first, end, sumsAt);
}

// The tip's sum: the fan's faces in order, from its B faces pFan points at.
KRO_INLINE void tipSum(const float* const* pFan, std::uint32_t ringSize, float* const* pSum) {
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (std::uint32_t s = 0; s + 1 < ringSize; ++s) {
        for (int i = 0; i < 3; ++i)
            sum[i] = sum[i] + pFan[i][s];
    }
    for (int i = 0; i < 3; ++i)
        pSum[i][0] = sum[i];
}

// The sums of the frame's tube vertices in [first, end), the tip's if it is in the range.
template <class V>
KRO_INLINE void tubeSums(const Frame& f, std::uint32_t first, std::uint32_t end) {
    const std::uint32_t ringSize = f.d_ringSize;
    const std::uint32_t tip = f.d_rings * ringSize;
    ringSums<V>(f.d_faces, f.d_facesB, -static_cast<std::ptrdiff_t>(ringSize), f.d_sums, first,
                std::min(end, tip));
    if (end > tip)
        tipSum(offset<const float>(f.d_facesB, tip - ringSize)(), ringSize,
               offset(f.d_sums, tip)());
}

// The unit normals of count vertices from their sums, into the packed normals through Stores (see
// CachedStores): normalise(x, y, z) normalises T's lanes in place, for T float and every vector
// up to V.
template <class V, class Stores = CachedStores, class Normalise>
KRO_INLINE void normaliseLanes(const float* const* pSums, float* pPacked, std::uint32_t count,
                               const Normalise& normalise) {
    forBlocks<V>(
        0, count, [&](auto lanes, std::uint32_t v) __attribute__((always_inline)) {
            using T = decltype(lanes);
            T x = load<T>(pSums[0] + v);
            T y = load<T>(pSums[1] + v);
            T z = load<T>(pSums[2] + v);
            normalise(x, y, z);
            Stores::packed(pPacked + 4 * static_cast<std::size_t>(v), x, y, z);
        });
}

template <class V, class Normalise>
KRO_INLINE void normaliseRange(const Frame& f, std::uint32_t first, std::uint32_t end,
                               const Normalise& normalise) {
    normaliseLanes<V>(offset<const float>(f.d_sums, first)(),
                      f.d_packedNormals + 4 * static_cast<std::size_t>(first), end - first,
                      normalise);
}

// Posed vertices [first, end) into pOut, vertex v at index v - outBase: whole blocks of each run
// that holds some of them, so up to kLanes - 1 vertices on either side are written too (with
// their own positions), which pOut must have room for. Those in [ownFirst, ownEnd) go into the
// packed positions as well (through Stores), and only those.
template <class V, class Policy, class Stores>
KRO_INLINE void poseRange(const Frame& f, std::uint32_t first, std::uint32_t end,
                          float* const* pOut, std::ptrdiff_t outBase, std::uint32_t ownFirst,
                          std::uint32_t ownEnd) {
    constexpr std::uint32_t lanes = kLanes;
    using B = BlockVector<V>;
    const kroSkinKernels::Run* pRuns = f.d_runs;
    std::size_t r = static_cast<std::size_t>(
        std::upper_bound(
            pRuns, pRuns + f.d_runCount, first,
            [](std::uint32_t v, const kroSkinKernels::Run& run) { return v < run.d_first; }) -
        pRuns - 1);
    const auto put = [&](const auto& posed, std::uint32_t v) __attribute__((always_inline)) {
        using T = std::decay_t<decltype(posed.x)>;
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(v) - outBase;
        store(pOut[0] + at, posed.x);
        store(pOut[1] + at, posed.y);
        store(pOut[2] + at, posed.z);
        constexpr std::uint32_t width = Lanes<T>::kCount;
        if (v >= ownFirst && v + width <= ownEnd) {
            Stores::packed(f.d_packedPositions + 4 * static_cast<std::size_t>(v), posed.x, posed.y,
                           posed.z);
        } else {
            for (std::uint32_t i = 0; i < width; ++i) {
                if (v + i >= ownFirst && v + i < ownEnd)
                    storePacked(f.d_packedPositions + 4 * static_cast<std::size_t>(v + i),
                                pOut[0][at + i], pOut[1][at + i], pOut[2][at + i]);
            }
        }
    };
    for (; r < f.d_runCount && pRuns[r].d_first < end; ++r) {
        const kroSkinKernels::Run& run = pRuns[r];
        const std::uint32_t* pBones = f.d_runBones + run.d_slotBegin;
        const std::uint32_t slotCount = run.d_slotCount;
        const float* p = f.d_blocks + run.d_blockBegin;
        const std::uint32_t stride = (3 + slotCount) * lanes;
        if (run.d_count < lanes) {
            for (std::uint32_t i = 0; i < run.d_count; ++i)
                put(poseLanes<Policy, float>(f, p + i, stride, pBones, slotCount), run.d_first + i);
            continue;
        }
        const std::uint32_t from = first > run.d_first ? first - run.d_first : 0;
        const std::uint32_t to = std::min(end - run.d_first, run.d_count);
        std::uint32_t j = from / lanes;
        // Two blocks at a time where both are wanted and whole (see skinRun).
        if constexpr (Lanes<V>::kCount > lanes) {
            for (; (j + 1) * lanes < to && (j + 2) * lanes <= run.d_count; j += 2)
                put(poseLanes<Policy, V>(f, p + j * stride, stride, pBones, slotCount),
                    run.d_first + j * lanes);
        }
        for (; j * lanes < to; ++j) {
            const std::uint32_t v = run.d_first + std::min(j * lanes, run.d_count - lanes);
            for (std::uint32_t i = 0; i < lanes; i += Lanes<B>::kCount)
                put(poseLanes<Policy, B>(f, p + j * stride + i, stride, pBones, slotCount), v + i);
        }
    }
}

// Any other mesh's faces [first, end), each (a, b, c) as (c - b) × (a - b) from the posed
// positions, as storeFace makes a tube's.
KRO_INLINE void meshFaces(const Frame& f, std::uint32_t first, std::uint32_t end) {
    const float* const* p = f.d_positions;
    for (std::uint32_t i = first; i < end; ++i) {
        const std::uint32_t a = f.d_meshFaces[i][0];
        const std::uint32_t b = f.d_meshFaces[i][1];
        const std::uint32_t c = f.d_meshFaces[i][2];
        storeFace(f.d_faces, i, p[0][c] - p[0][b], p[1][c] - p[1][b], p[2][c] - p[2][b],
                  p[0][a] - p[0][b], p[1][a] - p[1][b], p[2][a] - p[2][b]);
    }
}

// Any other mesh's sums of vertices [first, end): each vertex's faces in the order of the
// elements.
KRO_INLINE void meshSums(const Frame& f, std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t v = first; v < end; ++v) {
        float sum[3] = {0.0f, 0.0f, 0.0f};
        for (std::uint32_t j = f.d_faceStart[v]; j < f.d_faceStart[v + 1]; ++j) {
            for (int i = 0; i < 3; ++i)
                sum[i] = sum[i] + f.d_faces[i][f.d_faceList[j]];
        }
        for (int i = 0; i < 3; ++i)
            f.d_sums[i][v] = sum[i];
    }
}

// The steps as a kernel set hands them to the table, for the sets of 4-float vectors, whose
// functions need no target of their own (AVX2's do).
template <class V, class Policy>
void skinRunKernel(const Frame& f, std::size_t run) {
    skinRun<V, Policy>(f, run);
}
template <class V>
void tubeFacesKernel(const Frame& f, std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t g = first; g < end; ++g)
        tubeFaces<V>(f, g);
}
template <class V>
void tubeSumsKernel(const Frame& f, std::uint32_t first, std::uint32_t end) {
    tubeSums<V>(f, first, end);
}
inline void meshFacesKernel(const Frame& f, std::uint32_t first, std::uint32_t end) {
    meshFaces(f, first, end);
}
inline void meshSumsKernel(const Frame& f, std::uint32_t first, std::uint32_t end) {
    meshSums(f, first, end);
}

// A kernel set's kernels for each policy of a list, in its order: Make<Policy>::kernels() for
// each. A constant expression, so that the set is ready before any code runs.
template <template <class> class Make, class... Policies>
constexpr std::array<kroSkinKernels::Kernels, sizeof...(Policies)>
kernelsOfEach(kroSkinPolicyList<Policies...>) {
    return {{Make<Policies>::kernels()...}};
}

// A tube whose seams lie within rings, rings [firstRing, endRing) (the tip with the last ring)
// from posing to normals, block of rings by block of rings through one thread's two windows, so
// that a block's posed positions, faces and sums are still in the cache when its normals are
// made, and every output is written once. A window holds, for a block of rings [g0, g1), the
// positions of rings g0 - 1 to g1 (the tip after the last ring), the faces of strips g0 - 1 to
// g1 - 1 and the sums of the block's vertices. The blocks take turns with the windows: a block
// reads ring g0 and strip g0 - 1, the last ring and strip of the block before, where that block
// left them, in the other window, and only the chunk's first block makes them itself. A
// window's strip slots keep their last float zero, and the float before the first slot too
// (see stripFaces). normalise(pSums, pPacked, count) makes count normals; the packed positions
// go through Stores (see CachedStores), as the normals should.
template <class V, class Policy, class Stores, class Normalise>
KRO_INLINE void tubeChunk(const Frame& f, const kroSkinKernels::Window* pWindows,
                          std::uint32_t firstRing, std::uint32_t endRing,
                          const Normalise& normalise) {
    const std::uint32_t ringSize = f.d_ringSize;
    const std::uint32_t rings = f.d_rings;
    const std::uint32_t tip = rings * ringSize;
    const std::size_t ringFloats = ringSize;
    // Where a whole block leaves its last ring and strip.
    const std::ptrdiff_t lastStrip = static_cast<std::ptrdiff_t>(f.d_blockRings) * ringSize;
    const std::ptrdiff_t lastRing = lastStrip + ringSize;
    int turn = 0;
    for (std::uint32_t g0 = firstRing; g0 < endRing; turn ^= 1) {
        const kroSkinKernels::Window& w = pWindows[turn];
        const kroSkinKernels::Window& before = pWindows[turn ^ 1];
        const std::uint32_t g1 = std::min(endRing, g0 + f.d_blockRings);
        const bool withTip = g1 == rings;
        // The window's first ring is g0 - 1.
        const std::ptrdiff_t base = (static_cast<std::ptrdiff_t>(g0) - 1) * ringSize;
        const std::uint32_t posedEnd = withTip ? tip + 1 : (g1 + 1) * ringSize;
        const bool first = g0 == firstRing;
        const std::uint32_t poseFrom =
            first ? (g0 == 0 ? 0 : (g0 - 1) * ringSize) : (g0 + 1) * ringSize;
        const std::uint32_t own = (g1 - g0) * ringSize + (withTip ? 1 : 0);
        const std::uint32_t vertexBase = g0 * ringSize;
        // Ring g1 is the next block's, posed here: packed here too when it is this chunk's.
        const std::uint32_t packedEnd = g1 < endRing ? posedEnd : vertexBase + own;
        poseRange<V, Policy, Stores>(f, poseFrom, posedEnd, w.d_positions, base, vertexBase,
                                     packedEnd);

        // Strip g is in slot g - g0 + 1; ring g0 and strip g0 - 1 in slots 1 and 0 of the
        // chunk's first block, else where the block before left them.
        if (first) {
            if (g0 == 0) {
                for (int i = 0; i < 3; ++i) {
                    std::fill_n(w.d_facesA[i], ringFloats, 0.0f);
                    std::fill_n(w.d_facesB[i], ringFloats, 0.0f);
                }
            } else {
                stripFaces<V>(w.d_positions, ringSize, ringSize, w.d_facesA, w.d_facesB);
            }
        }
        // Where the positions of ring g0 are, and the faces of strip g0 - 1, as offsets from
        // this window's (the same for x, y and z, and for A and B: the windows are laid out
        // alike in one array).
        const std::ptrdiff_t ring0 =
            first ? ringSize : (before.d_positions[0] + lastRing) - w.d_positions[0];
        const std::ptrdiff_t strip0 = first ? 0 : (before.d_facesA[0] + lastStrip) - w.d_facesA[0];
        for (std::uint32_t g = g0; g < g1; ++g) {
            const std::ptrdiff_t slot = static_cast<std::ptrdiff_t>(g - g0 + 1) * ringSize;
            const std::ptrdiff_t lo = g == g0 ? ring0 : slot;
            const Axes<const float> pLo = offset<const float>(w.d_positions, lo);
            if (g + 1 < rings) {
                stripFaces<V>(pLo(), slot + ringSize - lo, ringSize, offset(w.d_facesA, slot)(),
                              offset(w.d_facesB, slot)());
            } else {
                for (int i = 0; i < 3; ++i)
                    std::fill_n(w.d_facesA[i] + slot, ringFloats, 0.0f);
                fanFaces<V>(pLo(), offset<const float>(w.d_positions, slot + ringSize)(), ringSize,
                            offset(w.d_facesB, slot)());
            }
        }

        // The sums of ring g0's vertices on, numbered from 0; ring g0's strip is in slot 1.
        const std::uint32_t ringVertices = (g1 - g0) * ringSize;
        const Axes<const float> pA = offset<const float>(w.d_facesA, ringSize);
        const Axes<const float> pB = offset<const float>(w.d_facesB, ringSize);
        const std::ptrdiff_t below = -static_cast<std::ptrdiff_t>(ringSize);
        if (first) {
            ringSums<V>(pA(), pB(), below, w.d_sums, 0, ringVertices);
        } else {
            ringSums<V>(pA(), pB(), strip0 - ringSize, w.d_sums, 0, ringSize);
            ringSums<V>(pA(), pB(), below, w.d_sums, ringSize, ringVertices);
        }
        if (withTip)
            tipSum(offset<const float>(w.d_facesB, ringVertices)(), ringSize,
                   offset(w.d_sums, ringVertices)());
        const std::uint32_t seamEnd = f.d_ringSeamStart[withTip ? g1 + 1 : g1];
        for (std::uint32_t j = f.d_ringSeamStart[g0]; j < seamEnd; ++j) {
            const std::uint32_t a = f.d_ringSeams[j][0] - vertexBase;
            const std::uint32_t b = f.d_ringSeams[j][1] - vertexBase;
            for (int i = 0; i < 3; ++i) {
                const float sum = w.d_sums[i][a] + w.d_sums[i][b];
                w.d_sums[i][a] = sum;
                w.d_sums[i][b] = sum;
            }
        }
        normalise(w.d_sums, f.d_packedNormals + 4 * static_cast<std::size_t>(vertexBase), own);
        g0 = g1;
    }
    Stores::finish();
}

} // namespace

#endif
