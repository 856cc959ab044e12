#include "bones/kroSkinTable.h"

#include "math/kroAssert.h"
#include "math/kroQuat.h"

#include <GL/gl.h>
#include <immintrin.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// The kernels are written once over a vector type: float for one vertex at a time, 4 floats for
// the SSE2 baseline of x86-64 and 8 for AVX2, chosen at run time. Every lane does the float
// steps of the one-vertex code in the same order (no fused multiply-add: -ffp-contract=off),
// so all three give the same bits; only the AVX2 normalisation takes another way to the same
// bits (see normaliseGroups). The vector helpers are always inlined into the functions
// compiled for their instruction set and never cross a call, so GCC's note that 32-byte vector
// arguments pass differently without AVX does not apply (-Wno-psabi for this file).

namespace {
using v4sf = float __attribute__((vector_size(16)));
using v8sf = float __attribute__((vector_size(32)));
using v4si = int __attribute__((vector_size(16)));

#define KRO_INLINE inline __attribute__((always_inline))

template <class T>
struct Lanes {
    static constexpr std::uint32_t kCount = sizeof(T) / sizeof(float);
};

template <class T>
KRO_INLINE T load(const float* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
KRO_INLINE void store(float* p, const T& value) {
    std::memcpy(p, &value, sizeof value);
}

// Every lane exactly the value (0 + x would turn -0 into +0).
template <class T>
KRO_INLINE T splat(float x) {
    if constexpr (std::is_same_v<T, float>) {
        return x;
    } else {
        T value;
        for (std::uint32_t i = 0; i < Lanes<T>::kCount; ++i)
            value[i] = x;
        return value;
    }
}

// x, y, z, 1 for each lane, one vertex after the other.
KRO_INLINE void storePacked(float* p, float x, float y, float z) {
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = 1.0f;
}

KRO_INLINE void storePacked(float* p, const v4sf& x, const v4sf& y, const v4sf& z) {
    const v4sf one = splat<v4sf>(1.0f);
    const v4sf xy01 = __builtin_shuffle(x, y, v4si{0, 4, 1, 5});
    const v4sf xy23 = __builtin_shuffle(x, y, v4si{2, 6, 3, 7});
    const v4sf z01 = __builtin_shuffle(z, one, v4si{0, 4, 1, 5});
    const v4sf z23 = __builtin_shuffle(z, one, v4si{2, 6, 3, 7});
    store(p, __builtin_shuffle(xy01, z01, v4si{0, 1, 4, 5}));
    store(p + 4, __builtin_shuffle(xy01, z01, v4si{2, 3, 6, 7}));
    store(p + 8, __builtin_shuffle(xy23, z23, v4si{0, 1, 4, 5}));
    store(p + 12, __builtin_shuffle(xy23, z23, v4si{2, 3, 6, 7}));
}

// The same across both halves at once: vertices i and i + 4 share each step.
KRO_INLINE void storePacked(float* p, const v8sf& x, const v8sf& y, const v8sf& z) {
    const v8sf one = splat<v8sf>(1.0f);
    const v8sf xyLow = __builtin_shufflevector(x, y, 0, 8, 1, 9, 4, 12, 5, 13);
    const v8sf xyHigh = __builtin_shufflevector(x, y, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8sf zLow = __builtin_shufflevector(z, one, 0, 8, 1, 9, 4, 12, 5, 13);
    const v8sf zHigh = __builtin_shufflevector(z, one, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8sf v04 = __builtin_shufflevector(xyLow, zLow, 0, 1, 8, 9, 4, 5, 12, 13);
    const v8sf v15 = __builtin_shufflevector(xyLow, zLow, 2, 3, 10, 11, 6, 7, 14, 15);
    const v8sf v26 = __builtin_shufflevector(xyHigh, zHigh, 0, 1, 8, 9, 4, 5, 12, 13);
    const v8sf v37 = __builtin_shufflevector(xyHigh, zHigh, 2, 3, 10, 11, 6, 7, 14, 15);
    store(p, v4sf(__builtin_shufflevector(v04, v04, 0, 1, 2, 3)));
    store(p + 4, v4sf(__builtin_shufflevector(v15, v15, 0, 1, 2, 3)));
    store(p + 8, v4sf(__builtin_shufflevector(v26, v26, 0, 1, 2, 3)));
    store(p + 12, v4sf(__builtin_shufflevector(v37, v37, 0, 1, 2, 3)));
    store(p + 16, v4sf(__builtin_shufflevector(v04, v04, 4, 5, 6, 7)));
    store(p + 20, v4sf(__builtin_shufflevector(v15, v15, 4, 5, 6, 7)));
    store(p + 24, v4sf(__builtin_shufflevector(v26, v26, 4, 5, 6, 7)));
    store(p + 28, v4sf(__builtin_shufflevector(v37, v37, 4, 5, 6, 7)));
}

// kroPoint3D::normalize: divided by the length summed and rooted in double precision; a zero
// vector becomes (0, 0, 1).
KRO_INLINE void normalise(float& x, float& y, float& z) {
    const double dx = x;
    const double dy = y;
    const double dz = z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length == 0.0) {
        z = 1.0f;
        return;
    }
    x = static_cast<float>(dx / length);
    y = static_cast<float>(dy / length);
    z = static_cast<float>(dz / length);
}

// The same steps lane by lane, in pairs of doubles (the widest that SSE2 divides). The length
// is 0 exactly when x, y and z are all ±0 (their squares cannot underflow in double); x and y
// are then divided by 1 and stay as they are, and z becomes 1.
KRO_INLINE __m128 normalisedHalves(__m128d xLow, __m128d xHigh, __m128d lengthLow,
                                   __m128d lengthHigh) {
    return _mm_movelh_ps(_mm_cvtpd_ps(_mm_div_pd(xLow, lengthLow)),
                         _mm_cvtpd_ps(_mm_div_pd(xHigh, lengthHigh)));
}

KRO_INLINE void normaliseExactly(v4sf& x, v4sf& y, v4sf& z) {
    const __m128d xLow = _mm_cvtps_pd(x);
    const __m128d xHigh = _mm_cvtps_pd(_mm_movehl_ps(x, x));
    const __m128d yLow = _mm_cvtps_pd(y);
    const __m128d yHigh = _mm_cvtps_pd(_mm_movehl_ps(y, y));
    const __m128d zLow = _mm_cvtps_pd(z);
    const __m128d zHigh = _mm_cvtps_pd(_mm_movehl_ps(z, z));
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d zero = _mm_setzero_pd();
    __m128d lengthLow = _mm_sqrt_pd(_mm_add_pd(
        _mm_add_pd(_mm_mul_pd(xLow, xLow), _mm_mul_pd(yLow, yLow)), _mm_mul_pd(zLow, zLow)));
    __m128d lengthHigh = _mm_sqrt_pd(_mm_add_pd(
        _mm_add_pd(_mm_mul_pd(xHigh, xHigh), _mm_mul_pd(yHigh, yHigh)), _mm_mul_pd(zHigh, zHigh)));
    lengthLow = _mm_add_pd(lengthLow, _mm_and_pd(_mm_cmpeq_pd(lengthLow, zero), one));
    lengthHigh = _mm_add_pd(lengthHigh, _mm_and_pd(_mm_cmpeq_pd(lengthHigh, zero), one));
    const __m128 zeroF = _mm_setzero_ps();
    const __m128 allZero = _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(x, zeroF), _mm_cmpeq_ps(y, zeroF)),
                                      _mm_cmpeq_ps(z, zeroF));
    x = normalisedHalves(xLow, xHigh, lengthLow, lengthHigh);
    y = normalisedHalves(yLow, yHigh, lengthLow, lengthHigh);
    const __m128 nz = normalisedHalves(zLow, zHigh, lengthLow, lengthHigh);
    z = _mm_or_ps(_mm_and_ps(allZero, _mm_set1_ps(1.0f)), _mm_andnot_ps(allZero, nz));
}

KRO_INLINE void normalise(v4sf& x, v4sf& y, v4sf& z) {
    normaliseExactly(x, y, z);
}

KRO_INLINE void normalise(v8sf& x, v8sf& y, v8sf& z) {
    v4sf x0 = __builtin_shufflevector(x, x, 0, 1, 2, 3);
    v4sf y0 = __builtin_shufflevector(y, y, 0, 1, 2, 3);
    v4sf z0 = __builtin_shufflevector(z, z, 0, 1, 2, 3);
    v4sf x1 = __builtin_shufflevector(x, x, 4, 5, 6, 7);
    v4sf y1 = __builtin_shufflevector(y, y, 4, 5, 6, 7);
    v4sf z1 = __builtin_shufflevector(z, z, 4, 5, 6, 7);
    normaliseExactly(x0, y0, z0);
    normaliseExactly(x1, y1, z1);
    x = __builtin_shufflevector(x0, x1, 0, 1, 2, 3, 4, 5, 6, 7);
    y = __builtin_shufflevector(y0, y1, 0, 1, 2, 3, 4, 5, 6, 7);
    z = __builtin_shufflevector(z0, z1, 0, 1, 2, 3, 4, 5, 6, 7);
}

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

// Everything a frame reads and writes, as plain pointers.
struct Frame {
    const kroSkinTable::Run* d_runs;
    const std::uint32_t* d_runBones;
    const float* d_blocks;
    const kroSkinTable::BoneFrame* d_bones;
    std::uint32_t d_rings;
    std::uint32_t d_ringSize;
    float* d_positions[3];
    float* d_faces[3];  // a tube's A faces, or any other mesh's faces
    float* d_facesB[3]; // a tube's B faces and its fan
    float* d_sums[3];
    float* d_packedPositions;
    float* d_packedNormals;
};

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

template <class V>
KRO_INLINE void normaliseRange(const Frame& f, std::uint32_t first, std::uint32_t end) {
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

struct Kernels {
    void (*d_skinRun)(const Frame&, std::size_t);
    void (*d_tubeFaces)(const Frame&, std::uint32_t, std::uint32_t); // rings [first, end)
    void (*d_tubeSums)(const Frame&, std::uint32_t, std::uint32_t);
    void (*d_normalise)(const Frame&, std::uint32_t, std::uint32_t);
};

void skinRunSse2(const Frame& f, std::size_t run) {
    skinRun<v4sf>(f, run);
}
void tubeFacesSse2(const Frame& f, std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t g = first; g < end; ++g)
        tubeFaces<v4sf>(f, g);
}
void tubeSumsSse2(const Frame& f, std::uint32_t first, std::uint32_t end) {
    tubeSums<v4sf>(f, first, end);
}
void normaliseSse2(const Frame& f, std::uint32_t first, std::uint32_t end) {
    normaliseRange<v4sf>(f, first, end);
}

__attribute__((target("avx2"))) void skinRunAvx2(const Frame& f, std::size_t run) {
    skinRun<v8sf>(f, run);
}
__attribute__((target("avx2"))) void tubeFacesAvx2(const Frame& f, std::uint32_t first,
                                                   std::uint32_t end) {
    for (std::uint32_t g = first; g < end; ++g)
        tubeFaces<v8sf>(f, g);
}
__attribute__((target("avx2"))) void tubeSumsAvx2(const Frame& f, std::uint32_t first,
                                                  std::uint32_t end) {
    tubeSums<v8sf>(f, first, end);
}
// A faster way to the same bits for AVX2, whose divider takes as long per lane as SSE2's: no
// division at all. What gets rounded to float is the double quotient x / length. The estimate
// of 1 / sqrt(length squared) from rsqrtps (relative error below 1.5 2^-12 on every x86, so the
// machine does not matter) after two Newton steps in double is off by less than 2^-43 relative,
// about 1000 units in the last place (double); with the roundings of the root, the quotient and
// the product, x times it stays well within the slack below of the quotient. Rounding either to
// float gives the same float unless a float rounding boundary lies between them, which needs
// the product to lie that close to a boundary: then (about one group of four vertices in 550
// for the largest preset), and for lengths or components outside the range where the bound
// holds, the exact division decides.
constexpr long long kBoundarySlack = 1 << 13; // units in the last place

// The sign bit set where one of the three quotients lies within the slack of a float rounding
// boundary. The low 29 bits of a double are those that rounding to a float's 24-bit
// significand drops; a boundary (half a float step) has them at 2^28. Offset so that the
// slack around it starts at 0, they fit the low half of each 64-bit lane with the high half 0,
// so the smallest of the three comes from 32-bit minimums, and subtracting the slack's width
// from it leaves the answer in the sign bit: no 64-bit comparison, which has one port only.
__attribute__((target("avx2"), always_inline)) inline __m256i droppedBits(__m256d q) {
    return _mm256_and_si256(
        _mm256_add_epi64(_mm256_castpd_si256(q), _mm256_set1_epi64x(kBoundarySlack - (1 << 28))),
        _mm256_set1_epi64x(0x1FFFFFFF));
}

__attribute__((target("avx2"), always_inline)) inline __m256i nearBoundary(__m256d qx, __m256d qy,
                                                                           __m256d qz) {
    const __m256i nearest =
        _mm256_min_epu32(_mm256_min_epu32(droppedBits(qx), droppedBits(qy)), droppedBits(qz));
    return _mm256_sub_epi64(nearest, _mm256_set1_epi64x(2 * kBoundarySlack + 1));
}

// All bits set in the lanes of a component so small, but not zero, that the result could fall
// below the normal floats: twice its bits (the sign shifted out) in [2, twice 2^-70's), tested
// with one signed comparison, eight lanes at a time.
__attribute__((target("avx2"), always_inline)) inline __m256i tinyButNotZero(__m256 c) {
    constexpr std::uint32_t kTinyBits = 0x1C800000; // 2^-70
    const __m256i twice = _mm256_slli_epi32(_mm256_castps_si256(c), 1);
    const __m256i offset = _mm256_add_epi32(twice, _mm256_set1_epi32(0x7FFFFFFE));
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(2 * kTinyBits - 2 + 0x80000000u)),
                              offset);
}

// kGroups (an even number) groups of 4 vertices from v on, step by step across all of them, so
// that each group's long chain of dependent steps overlaps the others'.
template <int kGroups>
__attribute__((target("avx2"), always_inline)) inline void normaliseGroups(const Frame& f,
                                                                           std::uint32_t v) {
    static_assert(kGroups % 2 == 0, "the small components are looked for eight at a time");
    __m256d dx[kGroups];
    __m256d dy[kGroups];
    __m256d dz[kGroups];
    __m256d lengthSquared[kGroups];
    __m256d inverse[kGroups];
    v4sf nx[kGroups];
    v4sf ny[kGroups];
    v4sf nz[kGroups];
#pragma GCC unroll 16
    for (int g = 0; g < kGroups; ++g) {
        dx[g] = _mm256_cvtps_pd(_mm_loadu_ps(f.d_sums[0] + v + 4 * g));
        dy[g] = _mm256_cvtps_pd(_mm_loadu_ps(f.d_sums[1] + v + 4 * g));
        dz[g] = _mm256_cvtps_pd(_mm_loadu_ps(f.d_sums[2] + v + 4 * g));
        lengthSquared[g] =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx[g], dx[g]), _mm256_mul_pd(dy[g], dy[g])),
                          _mm256_mul_pd(dz[g], dz[g]));
        // 1 / length without the divider: the float estimate, then two Newton steps in double.
        const __m256d halfSquared = _mm256_mul_pd(lengthSquared[g], _mm256_set1_pd(0.5));
        __m256d y0 = _mm256_cvtps_pd(_mm_rsqrt_ps(_mm256_cvtpd_ps(lengthSquared[g])));
#pragma GCC unroll 2
        for (int step = 0; step < 2; ++step)
            y0 =
                _mm256_mul_pd(y0, _mm256_sub_pd(_mm256_set1_pd(1.5),
                                                _mm256_mul_pd(_mm256_mul_pd(halfSquared, y0), y0)));
        inverse[g] = y0;
    }
    int tiny = 0;
#pragma GCC unroll 16
    for (int g = 0; g < kGroups; ++g) {
        const __m256d qx = _mm256_mul_pd(dx[g], inverse[g]);
        const __m256d qy = _mm256_mul_pd(dy[g], inverse[g]);
        const __m256d qz = _mm256_mul_pd(dz[g], inverse[g]);
        const __m256d outside =
            _mm256_or_pd(_mm256_cmp_pd(lengthSquared[g], _mm256_set1_pd(0x1p-100), _CMP_NGE_UQ),
                         _mm256_cmp_pd(lengthSquared[g], _mm256_set1_pd(0x1p100), _CMP_NLE_UQ));
        const __m256i doubtful =
            _mm256_or_si256(nearBoundary(qx, qy, qz), _mm256_castpd_si256(outside));
        if (g % 2 == 0) {
            const float* const* pSums = f.d_sums;
            const std::uint32_t at = v + 4 * g;
            tiny = _mm256_movemask_ps(_mm256_castsi256_ps(
                _mm256_or_si256(_mm256_or_si256(tinyButNotZero(_mm256_loadu_ps(pSums[0] + at)),
                                                tinyButNotZero(_mm256_loadu_ps(pSums[1] + at))),
                                tinyButNotZero(_mm256_loadu_ps(pSums[2] + at)))));
        }
        if ((_mm256_movemask_pd(_mm256_castsi256_pd(doubtful)) | (tiny >> (4 * (g % 2)) & 15)) !=
            0) {
            nx[g] = _mm_loadu_ps(f.d_sums[0] + v + 4 * g);
            ny[g] = _mm_loadu_ps(f.d_sums[1] + v + 4 * g);
            nz[g] = _mm_loadu_ps(f.d_sums[2] + v + 4 * g);
            normaliseExactly(nx[g], ny[g], nz[g]);
        } else {
            nx[g] = _mm256_cvtpd_ps(qx);
            ny[g] = _mm256_cvtpd_ps(qy);
            nz[g] = _mm256_cvtpd_ps(qz);
        }
    }
    // Two groups at a time: the 8-lane interleave takes half the shuffles of two 4-lane ones.
#pragma GCC unroll 2
    for (int g = 0; g < kGroups; g += 2) {
        storePacked(f.d_packedNormals + 4 * (static_cast<std::size_t>(v) + 4 * g),
                    v8sf(__builtin_shufflevector(nx[g], nx[g + 1], 0, 1, 2, 3, 4, 5, 6, 7)),
                    v8sf(__builtin_shufflevector(ny[g], ny[g + 1], 0, 1, 2, 3, 4, 5, 6, 7)),
                    v8sf(__builtin_shufflevector(nz[g], nz[g + 1], 0, 1, 2, 3, 4, 5, 6, 7)));
    }
}

__attribute__((target("avx2"))) void normaliseAvx2(const Frame& f, std::uint32_t first,
                                                   std::uint32_t end) {
    // Wide blocks for the bulk, then narrow ones, so that the last block, which overlaps the
    // one before, does little work twice.
    constexpr std::uint32_t wide = 4 * 12;
    constexpr std::uint32_t narrow = 4 * 2;
    if (end - first < narrow) {
        normaliseRange<v4sf>(f, first, end);
        return;
    }
    std::uint32_t v = first;
    for (; v + wide <= end; v += wide)
        normaliseGroups<12>(f, v);
    for (; v + narrow <= end; v += narrow)
        normaliseGroups<2>(f, v);
    if (v < end)
        normaliseGroups<2>(f, end - narrow);
}

constexpr Kernels kSse2{skinRunSse2, tubeFacesSse2, tubeSumsSse2, normaliseSse2};
constexpr Kernels kAvx2{skinRunAvx2, tubeFacesAvx2, tubeSumsAvx2, normaliseAvx2};

std::atomic<bool> g_avx2Allowed{true};

bool machineHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

const Kernels& kernels() {
    return kroSkinTable::usesAvx2() ? kAvx2 : kSse2;
}

// Vertices and faces are handed to the threads in pieces of this many.
constexpr std::uint32_t kPiece = 1024;

std::uint32_t pieces(std::size_t count) {
    return static_cast<std::uint32_t>((count + kPiece - 1) / kPiece);
}

// Calls f(i) for i in [0, count). Inside a parallel region (parallel) the threads share the
// calls out and wait for each other at the end. They take them one at a time as they come for
// them (dynamic) rather than a fixed share each: on a machine busy with other work a thread
// may lose its core for milliseconds, and the others then do its share instead of waiting for
// it to do it. On one thread it is a plain loop: a dynamic loop outside a parallel region
// allocates its bookkeeping in OpenMP's runtime every time.
template <class F>
void shareOut(bool parallel, std::ptrdiff_t count, const F& f) {
    if (parallel) {
#pragma omp for schedule(dynamic, 1)
        for (std::ptrdiff_t i = 0; i < count; ++i)
            f(i);
    } else {
        for (std::ptrdiff_t i = 0; i < count; ++i)
            f(i);
    }
}

// The faces of the elements as skinning counts them: GL's triangles, each with the vertices it
// reaches; a quad or a polygon counts once, with the face of its first three vertices.
template <class F>
void forEachFace(const kroBoneSystem::ElementInfo& element, const F& f) {
    const std::uint32_t* p = element.d_indices.data();
    const size_t count = element.d_indices.size();
    switch (element.d_type) {
    case GL_TRIANGLES:
        for (size_t i = 0; i + 3 <= count; i += 3)
            f(p[i], p[i + 1], p[i + 2], p + i, 3);
        break;
    case GL_TRIANGLE_STRIP:
        // Every odd triangle swaps its first two vertices, as GL does to keep the winding.
        for (size_t i = 0; i + 3 <= count; i += 2) {
            f(p[i], p[i + 1], p[i + 2], p + i, 3);
            if (i + 4 <= count) {
                const std::uint32_t odd[3] = {p[i + 2], p[i + 1], p[i + 3]};
                f(odd[0], odd[1], odd[2], odd, 3);
            }
        }
        break;
    case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 2 <= count; ++i) {
            const std::uint32_t triangle[3] = {p[0], p[i], p[i + 1]};
            f(triangle[0], triangle[1], triangle[2], triangle, 3);
        }
        break;
    case GL_QUADS:
        for (size_t i = 0; i + 4 <= count; i += 4)
            f(p[i], p[i + 1], p[i + 2], p + i, 4);
        break;
    case GL_QUAD_STRIP:
        for (size_t i = 0; i + 4 <= count; i += 2)
            f(p[i], p[i + 1], p[i + 2], p + i, 4);
        break;
    case GL_POLYGON:
        if (count >= 3)
            f(p[0], p[1], p[2], p, count);
        break;
    default:
        // Points and lines have no face.
        break;
    }
}
} // namespace

kroSkinTable::kroSkinTable() = default;

kroSkinTable::~kroSkinTable() = default;

bool kroSkinTable::usesAvx2() {
    return g_avx2Allowed.load(std::memory_order_relaxed) && machineHasAvx2();
}

void kroSkinTable::allowAvx2(bool allowed) {
    g_avx2Allowed.store(allowed, std::memory_order_relaxed);
}

int kroSkinTable::threadCap() {
    static const int cap = [] {
        const char* pText = std::getenv("TARVIK_THREADS");
        const int fallback = std::max(1, omp_get_max_threads());
        if (pText && *pText != '\0') {
            char* pEnd = nullptr;
            errno = 0;
            const long value = std::strtol(pText, &pEnd, 10);
            if (errno == 0 && pEnd != pText && *pEnd == '\0' && value > 0 && value <= 4096)
                return static_cast<int>(value);
            // The value itself is not echoed: it could hold anything, a line end included.
            std::fprintf(stderr,
                         "tarvik: TARVIK_THREADS is not a number of threads (1 to 4096); "
                         "using %d\n",
                         fallback);
        }
        return fallback;
    }();
    return cap;
}

void kroSkinTable::build(const std::vector<kroBoneSystem::VertInfo>& vertices, const Bones& bones,
                         const Elements& elements, const Seams& seams) {
    d_vertexCount = vertices.size();
    d_boneCount = bones.size();
    buildSlots(vertices, bones);
    buildNormals(elements, seams);
    d_frames.resize(d_boneCount);
    for (std::vector<float>& axis : d_positions)
        axis.resize(d_vertexCount);
    for (std::vector<float>& axis : d_sums)
        axis.resize(d_vertexCount);
}

void kroSkinTable::buildSlots(const std::vector<kroBoneSystem::VertInfo>& vertices,
                              const Bones& bones) {
    const size_t vertexCount = d_vertexCount;
    // Each vertex's links, bone by bone in chain order and within a bone in link order: the
    // order in which the weights are summed and the displacements added.
    d_linkStart.assign(vertexCount + 1, 0);
    for (const std::unique_ptr<kroBoneSystem::BoneInfo>& pBone : bones) {
        for (const kroBoneSystem::LinkInfo& link : pBone->d_links) {
            KRO_ASSERT(link.d_vertexIndex < vertexCount);
            ++d_linkStart[link.d_vertexIndex + 1];
        }
    }
    for (size_t v = 0; v < vertexCount; ++v)
        d_linkStart[v + 1] += d_linkStart[v];
    d_vertexLinks.resize(d_linkStart[vertexCount]);
    for (size_t b = 0; b < bones.size(); ++b) {
        for (const kroBoneSystem::LinkInfo& link : bones[b]->d_links)
            d_vertexLinks[d_linkStart[link.d_vertexIndex]++] = {static_cast<std::uint32_t>(b),
                                                                link.d_weight};
    }
    for (size_t v = vertexCount; v > 0; --v)
        d_linkStart[v] = d_linkStart[v - 1];
    d_linkStart[0] = 0;
    d_slotCounts.resize(vertexCount);

    // Each link's weight becomes its factor; a vertex whose weights sum to zero keeps its rest
    // position and has no slots.
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        Slot* pLinks = d_vertexLinks.data() + d_linkStart[v];
        const std::uint32_t linkCount = d_linkStart[v + 1] - d_linkStart[v];
        float weightSum = 0.0f;
        for (std::uint32_t k = 0; k < linkCount; ++k)
            weightSum += pLinks[k].d_factor;
        d_slotCounts[v] = weightSum == 0.0f ? 0 : linkCount;
        for (std::uint32_t k = 0; k < d_slotCounts[v]; ++k)
            pLinks[k].d_factor = pLinks[k].d_factor / weightSum;
    }

    // Runs of vertices bound to the same bones in the same order (the rings of a bone), so that
    // they are skinned several at a time with each bone's values shared; at most a piece's
    // worth of vertices each, so that the runs of a big mesh also share out among threads.
    d_runs.clear();
    d_runBones.clear();
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        const Slot* pLinks = d_vertexLinks.data() + d_linkStart[v];
        const std::uint32_t slotCount = d_slotCounts[v];
        if (!d_runs.empty()) {
            Run& last = d_runs.back();
            bool same = last.d_slotCount == slotCount;
            for (std::uint32_t k = 0; same && k < slotCount; ++k)
                same = d_runBones[last.d_slotBegin + k] == pLinks[k].d_bone;
            if (same && last.d_count < kPiece) {
                ++last.d_count;
                continue;
            }
        }
        d_runs.push_back({v, 1, static_cast<std::uint32_t>(d_runBones.size()), slotCount, 0});
        for (std::uint32_t k = 0; k < slotCount; ++k)
            d_runBones.push_back(pLinks[k].d_bone);
    }
    size_t blockFloats = 0;
    for (Run& run : d_runs) {
        run.d_blockBegin = static_cast<std::uint32_t>(blockFloats);
        const size_t blocks = (run.d_count + kLanes - 1) / kLanes;
        blockFloats += blocks * (3 + run.d_slotCount) * kLanes;
    }
    d_blocks.resize(blockFloats);
    for (const Run& run : d_runs) {
        float* p = d_blocks.data() + run.d_blockBegin;
        const std::uint32_t blocks = (run.d_count + kLanes - 1) / kLanes;
        for (std::uint32_t j = 0; j < blocks; ++j) {
            const std::uint32_t first =
                run.d_count < kLanes ? 0 : std::min(j * kLanes, run.d_count - kLanes);
            for (std::uint32_t i = 0; i < kLanes; ++i) {
                const std::uint32_t v = run.d_first + std::min(first + i, run.d_count - 1);
                const float* pRest = vertices[v].d_position.d_array;
                const Slot* pLinks = d_vertexLinks.data() + d_linkStart[v];
                for (std::uint32_t c = 0; c < 3; ++c)
                    p[c * kLanes + i] = pRest[c];
                for (std::uint32_t k = 0; k < run.d_slotCount; ++k)
                    p[(3 + k) * kLanes + i] = pLinks[k].d_factor;
            }
            p += (3 + run.d_slotCount) * kLanes;
        }
    }
}

bool kroSkinTable::isTube(const Elements& elements) const {
    const size_t rings = elements.size();
    if (rings < 2 || elements[0]->d_indices.size() < 4)
        return false;
    const size_t ringSize = elements[0]->d_indices.size() / 2;
    if (rings * ringSize + 1 != d_vertexCount)
        return false;
    for (size_t g = 0; g + 1 < rings; ++g) {
        const kroBoneSystem::ElementInfo& strip = *elements[g];
        if (strip.d_type != GL_TRIANGLE_STRIP || strip.d_indices.size() != 2 * ringSize)
            return false;
        for (size_t s = 0; s < ringSize; ++s) {
            if (strip.d_indices[2 * s] != (g + 1) * ringSize + s ||
                strip.d_indices[2 * s + 1] != g * ringSize + s)
                return false;
        }
    }
    const kroBoneSystem::ElementInfo& fan = *elements.back();
    if (fan.d_type != GL_TRIANGLE_FAN || fan.d_indices.size() != ringSize + 1 ||
        fan.d_indices[0] != rings * ringSize)
        return false;
    for (size_t s = 0; s < ringSize; ++s) {
        if (fan.d_indices[s + 1] != (rings - 1) * ringSize + s)
            return false;
    }
    return true;
}

void kroSkinTable::buildNormals(const Elements& elements, const Seams& seams) {
    const size_t vertexCount = d_vertexCount;
    for (const std::unique_ptr<kroBoneSystem::ElementInfo>& pElement : elements) {
        const std::vector<std::uint32_t>& indices = pElement->d_indices;
        if (!indices.empty()) {
            const std::uint32_t maxIndex = *std::max_element(indices.begin(), indices.end());
            KRO_ASSERT(maxIndex < vertexCount);
        }
    }

    // Each vertex on at most one seam, so that seams can be joined in any order.
    d_linkStart.assign(vertexCount, 0);
    for (const std::array<std::uint32_t, 2>& seam : seams) {
        KRO_ASSERT(seam[0] < vertexCount && seam[1] < vertexCount && seam[0] != seam[1]);
        KRO_ASSERT(d_linkStart[seam[0]] == 0 && d_linkStart[seam[1]] == 0 &&
                   "a vertex lies on one seam only");
        d_linkStart[seam[0]] = 1;
        d_linkStart[seam[1]] = 1;
    }
    d_seams.assign(seams.begin(), seams.end());

    d_tube = isTube(elements);
    d_faces.clear();
    d_faceList.clear();
    size_t faceCount = 0;
    if (d_tube) {
        d_rings = static_cast<std::uint32_t>(elements.size());
        d_ringSize = static_cast<std::uint32_t>(elements[0]->d_indices.size() / 2);
        // A and B faces, each after a ring and one more of zero faces (see tubeFaces).
        faceCount = 2 * tubeFaceSpan();
        d_faceStart.clear();
    } else {
        d_rings = 0;
        d_ringSize = 0;
        d_faceStart.assign(vertexCount + 1, 0);
        for (const std::unique_ptr<kroBoneSystem::ElementInfo>& pElement : elements) {
            forEachFace(*pElement, [&](std::uint32_t, std::uint32_t, std::uint32_t,
                                       const std::uint32_t* pTo, size_t count) {
                for (size_t i = 0; i < count; ++i)
                    ++d_faceStart[pTo[i] + 1];
            });
        }
        for (size_t v = 0; v < vertexCount; ++v)
            d_faceStart[v + 1] += d_faceStart[v];
        d_faceList.resize(d_faceStart[vertexCount]);
        for (const std::unique_ptr<kroBoneSystem::ElementInfo>& pElement : elements) {
            forEachFace(*pElement, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                       const std::uint32_t* pTo, size_t count) {
                const std::uint32_t face = static_cast<std::uint32_t>(d_faces.size());
                d_faces.push_back({a, b, c});
                for (size_t i = 0; i < count; ++i)
                    d_faceList[d_faceStart[pTo[i]]++] = face;
            });
        }
        for (size_t v = vertexCount; v > 0; --v)
            d_faceStart[v] = d_faceStart[v - 1];
        d_faceStart[0] = 0;
        faceCount = d_faces.size();
    }
    for (std::vector<float>& axis : d_faceNormals)
        axis.assign(faceCount, 0.0f);

    // A tube whose seams each join two vertices of one ring (the tentacle's join sides 0 and S)
    // lets one thread sum, join and normalise a block of whole rings without waiting for the
    // others between these steps. The seams are kept ring by ring (the tip as a ring of its
    // own); their order does not matter, as no vertex lies on two.
    d_ringSeamStart.clear();
    d_ringSeams.clear();
    d_localSeams = d_tube;
    if (d_tube) {
        const auto ringOf = [&](std::uint32_t v) { return v / d_ringSize; };
        for (const std::array<std::uint32_t, 2>& seam : seams)
            d_localSeams = d_localSeams && ringOf(seam[0]) == ringOf(seam[1]);
    }
    if (d_localSeams) {
        const size_t ringCount = static_cast<size_t>(d_rings) + 1;
        d_ringSeamStart.assign(ringCount + 1, 0);
        for (const std::array<std::uint32_t, 2>& seam : seams)
            ++d_ringSeamStart[seam[0] / d_ringSize + 1];
        for (size_t g = 0; g < ringCount; ++g)
            d_ringSeamStart[g + 1] += d_ringSeamStart[g];
        d_ringSeams.resize(seams.size());
        for (const std::array<std::uint32_t, 2>& seam : seams)
            d_ringSeams[d_ringSeamStart[seam[0] / d_ringSize]++] = seam;
        for (size_t g = ringCount; g > 0; --g)
            d_ringSeamStart[g] = d_ringSeamStart[g - 1];
        d_ringSeamStart[0] = 0;
    }
}

void kroSkinTable::skin(const Bones& bones, float* pPositions, float* pNormals, int threads) const {
    KRO_ASSERT(bones.size() == d_boneCount);
    kroQuat accumulated;
    float posedStart[3] = {0.0f, 0.0f, 0.0f};
    for (size_t b = 0; b < bones.size(); ++b) {
        const kroBoneSystem::BoneInfo& bone = *bones[b];
        accumulated.postMult(bone.d_rotation);
        // One matrix per bone: the quaternion is normalised once here, and every vertex is
        // turned with the same float expressions as kroQuat::rotatePoint.
        float m[16];
        accumulated.getMatrix(m, true);
        const float length = bone.d_length;
        const float direction[3] = {m[0] * 0.0f + m[4] * 0.0f + m[8] * length,
                                    m[1] * 0.0f + m[5] * 0.0f + m[9] * length,
                                    m[2] * 0.0f + m[6] * 0.0f + m[10] * length};
        const float* pStart = bone.d_start.d_array;
        // Where the bone has moved to; exactly 0 at rest, as the posed chain adds the same
        // lengths in the same order as the rest chain.
        const float values[BoneFrame::kValues] = {m[0],
                                                  m[1],
                                                  m[2],
                                                  m[4],
                                                  m[5],
                                                  m[6],
                                                  m[8],
                                                  m[9],
                                                  m[10],
                                                  pStart[0],
                                                  pStart[1],
                                                  pStart[2],
                                                  posedStart[0] - pStart[0],
                                                  posedStart[1] - pStart[1],
                                                  posedStart[2] - pStart[2]};
        for (int i = 0; i < BoneFrame::kValues; ++i)
            std::fill_n(d_frames[b].d_values[i], BoneFrame::kLanes, values[i]);
        for (int i = 0; i < 3; ++i)
            posedStart[i] += direction[i];
    }

    Frame f{d_runs.data(),
            d_runBones.data(),
            d_blocks.data(),
            d_frames.data(),
            d_rings,
            d_ringSize,
            {d_positions[0].data(), d_positions[1].data(), d_positions[2].data()},
            {d_faceNormals[0].data(), d_faceNormals[1].data(), d_faceNormals[2].data()},
            {nullptr, nullptr, nullptr},
            {d_sums[0].data(), d_sums[1].data(), d_sums[2].data()},
            pPositions,
            pNormals};
    if (d_tube) {
        // Past the leading zero faces, so that the strip below the first ring reads zeros.
        const size_t lead = d_ringSize + 1;
        for (int i = 0; i < 3; ++i) {
            f.d_faces[i] = d_faceNormals[i].data() + lead;
            f.d_facesB[i] = d_faceNormals[i].data() + tubeFaceSpan() + lead;
        }
    }
    const Kernels& k = kernels();
    const std::ptrdiff_t runCount = static_cast<std::ptrdiff_t>(d_runs.size());
    const std::ptrdiff_t vertexPieces = pieces(d_vertexCount);
    const std::ptrdiff_t facePieces = pieces(d_faces.size());
    const std::uint32_t seamCount = static_cast<std::uint32_t>(d_seams.size());
    const std::ptrdiff_t seamPieces = pieces(d_seams.size());
    const std::ptrdiff_t rings = d_rings;
    const bool tube = d_tube;
    const std::uint32_t vertexCount = static_cast<std::uint32_t>(d_vertexCount);
    const std::uint32_t faceCount = static_cast<std::uint32_t>(d_faces.size());

    // The two vertices of a seam are one point of the surface: both get the faces of both.
    const auto joinSeam = [&](const std::array<std::uint32_t, 2>& seam) {
        for (int i = 0; i < 3; ++i) {
            const float sum = f.d_sums[i][seam[0]] + f.d_sums[i][seam[1]];
            f.d_sums[i][seam[0]] = sum;
            f.d_sums[i][seam[1]] = sum;
        }
    };
    // A tube with its seams inside rings is summed, joined and normalised in blocks of whole
    // rings of about a piece's worth of vertices; the tip counts as a ring of one vertex.
    // The faces of a tube are worked out in blocks of strips of the same size: a thread writes
    // many cache lines of them in a row, not one strip here and another there.
    const bool ringBlocks = tube && d_localSeams;
    const std::uint32_t ringsPerBlock = tube ? std::max(1u, kPiece / d_ringSize) : 1;
    const std::ptrdiff_t stripBlockCount = (rings + ringsPerBlock - 1) / ringsPerBlock;
    const std::ptrdiff_t ringBlockCount = ringBlocks ? (rings + ringsPerBlock) / ringsPerBlock : 0;

    // Every piece of work is one run, block of strips, block of rings or range of vertices, the
    // same whatever the number of threads, so each vertex is computed by one thread and always
    // the same way. A step that reads what the step before wrote waits for it at the end of its
    // loop: three waits a frame for the tentacle (posing, faces, the rest), five for a mesh of
    // any other kind.
    const bool parallel = threads > 1;
    const auto steps = [&] {
        shareOut(parallel, runCount,
                 [&](std::ptrdiff_t r) { k.d_skinRun(f, static_cast<size_t>(r)); });

        if (tube) {
            shareOut(parallel, stripBlockCount, [&](std::ptrdiff_t block) {
                const std::ptrdiff_t end = std::min(rings, (block + 1) * ringsPerBlock);
                k.d_tubeFaces(f, static_cast<std::uint32_t>(block * ringsPerBlock),
                              static_cast<std::uint32_t>(end));
            });
        }
        if (ringBlocks) {
            shareOut(parallel, ringBlockCount, [&](std::ptrdiff_t block) {
                const std::uint32_t g0 = static_cast<std::uint32_t>(block) * ringsPerBlock;
                const std::uint32_t g1 =
                    std::min(static_cast<std::uint32_t>(rings) + 1, g0 + ringsPerBlock);
                const std::uint32_t first = g0 * d_ringSize;
                const std::uint32_t end = std::min(vertexCount, g1 * d_ringSize);
                k.d_tubeSums(f, first, end);
                for (std::uint32_t j = d_ringSeamStart[g0]; j < d_ringSeamStart[g1]; ++j)
                    joinSeam(d_ringSeams[j]);
                k.d_normalise(f, first, end);
            });
            return;
        }

        if (tube) {
            shareOut(parallel, vertexPieces, [&](std::ptrdiff_t piece) {
                const std::uint32_t first = static_cast<std::uint32_t>(piece) * kPiece;
                k.d_tubeSums(f, first, std::min(vertexCount, first + kPiece));
            });
        } else {
            shareOut(parallel, facePieces, [&](std::ptrdiff_t piece) {
                const std::uint32_t end =
                    std::min(faceCount, (static_cast<std::uint32_t>(piece) + 1) * kPiece);
                for (std::uint32_t i = static_cast<std::uint32_t>(piece) * kPiece; i < end; ++i) {
                    const std::array<std::uint32_t, 3>& face = d_faces[i];
                    const float* p[3] = {f.d_positions[0], f.d_positions[1], f.d_positions[2]};
                    const std::uint32_t a = face[0];
                    const std::uint32_t b = face[1];
                    const std::uint32_t c = face[2];
                    storeFace(f.d_faces, i, p[0][c] - p[0][b], p[1][c] - p[1][b], p[2][c] - p[2][b],
                              p[0][a] - p[0][b], p[1][a] - p[1][b], p[2][a] - p[2][b]);
                }
            });
            shareOut(parallel, vertexPieces, [&](std::ptrdiff_t piece) {
                const std::uint32_t end =
                    std::min(vertexCount, (static_cast<std::uint32_t>(piece) + 1) * kPiece);
                for (std::uint32_t v = static_cast<std::uint32_t>(piece) * kPiece; v < end; ++v) {
                    float sum[3] = {0.0f, 0.0f, 0.0f};
                    for (std::uint32_t j = d_faceStart[v]; j < d_faceStart[v + 1]; ++j) {
                        for (int i = 0; i < 3; ++i)
                            sum[i] = sum[i] + f.d_faces[i][d_faceList[j]];
                    }
                    for (int i = 0; i < 3; ++i)
                        f.d_sums[i][v] = sum[i];
                }
            });
        }

        shareOut(parallel, seamPieces, [&](std::ptrdiff_t piece) {
            const std::uint32_t end =
                std::min(seamCount, (static_cast<std::uint32_t>(piece) + 1) * kPiece);
            for (std::uint32_t s = static_cast<std::uint32_t>(piece) * kPiece; s < end; ++s)
                joinSeam(d_seams[s]);
        });

        shareOut(parallel, vertexPieces, [&](std::ptrdiff_t piece) {
            const std::uint32_t first = static_cast<std::uint32_t>(piece) * kPiece;
            k.d_normalise(f, first, std::min(vertexCount, first + kPiece));
        });
    };
    // On one thread the loops run outside any parallel region: entering one, even of one
    // thread, allocates the thread team.
    if (threads > 1) {
#pragma omp parallel num_threads(threads)
        steps();
    } else {
        steps();
    }
}
