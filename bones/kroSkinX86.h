#ifndef KRO_SKIN_X86_H
#define KRO_SKIN_X86_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinSteps.h"
#include "bones/kroSkinVector.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

// The kernel sets of x86-64 only, for any blend policy: the SSE2 one of every such machine,
// which normalises with SSE2's double division, and the AVX2 one, compiled for AVX2 function by
// function and run only where the processor has it (checked at run time). Both give the bits
// of the portable kernels.

namespace {
// The same steps lane by lane, in pairs of doubles (the widest that SSE2 divides). The length
// is 0 exactly when x, y and z are all ±0 (their squares cannot underflow in double); x and y
// are then divided by 1 and stay as they are, and z becomes 1.
KRO_INLINE __m128 normalisedHalves(__m128d xLow, __m128d xHigh, __m128d lengthLow,
                                   __m128d lengthHigh) {
    return _mm_movelh_ps(_mm_cvtpd_ps(_mm_div_pd(xLow, lengthLow)),
                         _mm_cvtpd_ps(_mm_div_pd(xHigh, lengthHigh)));
}

KRO_INLINE void normaliseLanesSse2(v4sf& x, v4sf& y, v4sf& z) {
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

// The packed outputs of a large mesh, written around the caches with SSE2's streaming stores,
// 16 bytes (one vertex) at a time, as the outputs are only 16-byte aligned: a store through the
// caches first reads the line it writes, from the third-level cache or memory once the outputs
// no longer fit in the second. What the kernels store one vertex at a time goes through them.
struct StreamingStores {
    static KRO_INLINE void packed(float* p, float x, float y, float z) { storePacked(p, x, y, z); }
    static KRO_INLINE void packed(float* p, const v4sf& x, const v4sf& y, const v4sf& z) {
        putPacked(
            p, x, y, z, [](float* q, const v4sf& value) __attribute__((always_inline)) {
                _mm_stream_ps(q, value);
            });
    }
    static KRO_INLINE void packed(float* p, const v8sf& x, const v8sf& y, const v8sf& z) {
        putPacked(
            p, x, y, z, [](float* q, const v8sf& value) __attribute__((always_inline)) {
                _mm_stream_ps(q, __builtin_shufflevector(value, value, 0, 1, 2, 3));
                _mm_stream_ps(q + 4, __builtin_shufflevector(value, value, 4, 5, 6, 7));
            });
    }
    // Streaming stores are weakly ordered: fenced before anyone reads the outputs.
    static KRO_INLINE void finish() { _mm_sfence(); }
};

struct NormaliseSse2 {
    KRO_INLINE void operator()(float& x, float& y, float& z) const { normaliseExactly(x, y, z); }
    KRO_INLINE void operator()(v4sf& x, v4sf& y, v4sf& z) const { normaliseLanesSse2(x, y, z); }
};

inline void normaliseSse2(const Frame& f, std::uint32_t first, std::uint32_t end) {
    normaliseRange<v4sf>(f, first, end, NormaliseSse2{});
}

template <class Policy>
__attribute__((target("avx2"))) void skinRunAvx2(const Frame& f, std::size_t run) {
    skinRun<v8sf, Policy>(f, run);
}
inline __attribute__((target("avx2"))) void tubeFacesAvx2(const Frame& f, std::uint32_t first,
                                                          std::uint32_t end) {
    for (std::uint32_t g = first; g < end; ++g)
        tubeFaces<v8sf>(f, g);
}
inline __attribute__((target("avx2"))) void tubeSumsAvx2(const Frame& f, std::uint32_t first,
                                                         std::uint32_t end) {
    tubeSums<v8sf>(f, first, end);
}
// A faster way to the same bits for AVX2, whose divider takes as long per lane as SSE2's: no
// division at all. What gets rounded to float is the double quotient x / length. The estimate
// of 1 / sqrt(length squared) from rsqrtps (relative error below 1.5 2^-12 on every x86, so the
// machine does not matter) of the length squared summed in float (within 3 2^-24 relative of
// the double sum, which adds less than 2^-23 to the estimate's error) after two Newton steps in
// double is off by less than 2^-43 relative,
// about 1000 units in the last place (double); with the roundings of the root, the quotient and
// the product, x times it stays well within the slack below of the quotient. Rounding either to
// float gives the same float unless a float rounding boundary lies between them, which needs
// the product to lie that close to a boundary: then (about one group of four vertices in 550
// for the largest preset), and for lengths or components outside the range where the bound
// holds (a float length squared outside [2^-99, 2^99], which takes in every double one outside
// [2^-100, 2^100]), the exact division decides.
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
template <int kGroups, class Stores>
__attribute__((target("avx2"), always_inline)) inline void
normaliseGroups(const float* const* pSums, float* pPacked, std::uint32_t v) {
    static_assert(kGroups % 2 == 0, "the small components are looked for eight at a time");
    __m256d dx[kGroups];
    __m256d dy[kGroups];
    __m256d dz[kGroups];
    __m256d inverse[kGroups];
    v4sf nx[kGroups];
    v4sf ny[kGroups];
    v4sf nz[kGroups];
    __m256 estimate[kGroups / 2];
    // All bits set in the lanes of 8 vertices that a component too small or a length out of
    // range leaves to the exact division.
    __m256i outOfRange[kGroups / 2];
    __m256i anyOutOfRange = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; g += 2) {
        const __m256 x = _mm256_loadu_ps(pSums[0] + v + 4 * g);
        const __m256 y = _mm256_loadu_ps(pSums[1] + v + 4 * g);
        const __m256 z = _mm256_loadu_ps(pSums[2] + v + 4 * g);
        const __m256 squared = _mm256_add_ps(
            _mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z));
        const __m256 outside =
            _mm256_or_ps(_mm256_cmp_ps(squared, _mm256_set1_ps(0x1p-99f), _CMP_NGE_UQ),
                         _mm256_cmp_ps(squared, _mm256_set1_ps(0x1p99f), _CMP_NLE_UQ));
        outOfRange[g / 2] =
            _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(tinyButNotZero(x), tinyButNotZero(y)),
                                            tinyButNotZero(z)),
                            _mm256_castps_si256(outside));
        anyOutOfRange = _mm256_or_si256(anyOutOfRange, outOfRange[g / 2]);
        estimate[g / 2] = _mm256_rsqrt_ps(squared);
    }
#pragma GCC unroll 16
    for (int g = 0; g < kGroups; ++g) {
        dx[g] = _mm256_cvtps_pd(_mm_loadu_ps(pSums[0] + v + 4 * g));
        dy[g] = _mm256_cvtps_pd(_mm_loadu_ps(pSums[1] + v + 4 * g));
        dz[g] = _mm256_cvtps_pd(_mm_loadu_ps(pSums[2] + v + 4 * g));
        const __m256d lengthSquared =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx[g], dx[g]), _mm256_mul_pd(dy[g], dy[g])),
                          _mm256_mul_pd(dz[g], dz[g]));
        // 1 / length without the divider: the float estimate, then two Newton steps in double.
        const __m256d halfSquared = _mm256_mul_pd(lengthSquared, _mm256_set1_pd(0.5));
        __m256d y0 = _mm256_cvtps_pd(g % 2 == 0 ? _mm256_castps256_ps128(estimate[g / 2])
                                                : _mm256_extractf128_ps(estimate[g / 2], 1));
#pragma GCC unroll 2
        for (int step = 0; step < 2; ++step)
            y0 =
                _mm256_mul_pd(y0, _mm256_sub_pd(_mm256_set1_pd(1.5),
                                                _mm256_mul_pd(_mm256_mul_pd(halfSquared, y0), y0)));
        inverse[g] = y0;
    }
    __m256i anyDoubtful = _mm256_setzero_si256();
    __m256i doubtful[kGroups];
#pragma GCC unroll 16
    for (int g = 0; g < kGroups; ++g) {
        const __m256d qx = _mm256_mul_pd(dx[g], inverse[g]);
        const __m256d qy = _mm256_mul_pd(dy[g], inverse[g]);
        const __m256d qz = _mm256_mul_pd(dz[g], inverse[g]);
        doubtful[g] = nearBoundary(qx, qy, qz);
        anyDoubtful = _mm256_or_si256(anyDoubtful, doubtful[g]);
        nx[g] = _mm256_cvtpd_ps(qx);
        ny[g] = _mm256_cvtpd_ps(qy);
        nz[g] = _mm256_cvtpd_ps(qz);
    }
    // One test for the whole block, no branch a group: the groups in doubt are looked for only
    // where there are any.
    if (!_mm256_testz_si256(anyDoubtful, _mm256_set1_epi64x(static_cast<long long>(1ULL << 63))) ||
        !_mm256_testz_si256(anyOutOfRange, anyOutOfRange)) {
        for (int g = 0; g < kGroups; ++g) {
            if ((_mm256_movemask_pd(_mm256_castsi256_pd(doubtful[g])) |
                 (_mm256_movemask_ps(_mm256_castsi256_ps(outOfRange[g / 2])) >> (4 * (g % 2)) &
                  15)) != 0) {
                nx[g] = _mm_loadu_ps(pSums[0] + v + 4 * g);
                ny[g] = _mm_loadu_ps(pSums[1] + v + 4 * g);
                nz[g] = _mm_loadu_ps(pSums[2] + v + 4 * g);
                normaliseLanesSse2(nx[g], ny[g], nz[g]);
            }
        }
    }
    // Two groups at a time: the 8-lane interleave takes half the shuffles of two 4-lane ones.
#pragma GCC unroll 2
    for (int g = 0; g < kGroups; g += 2) {
        Stores::packed(pPacked + 4 * (static_cast<std::size_t>(v) + 4 * g),
                       v8sf(__builtin_shufflevector(nx[g], nx[g + 1], 0, 1, 2, 3, 4, 5, 6, 7)),
                       v8sf(__builtin_shufflevector(ny[g], ny[g + 1], 0, 1, 2, 3, 4, 5, 6, 7)),
                       v8sf(__builtin_shufflevector(nz[g], nz[g + 1], 0, 1, 2, 3, 4, 5, 6, 7)));
    }
}

// count normals from pSums on into pPacked, through Stores.
template <class Stores>
__attribute__((target("avx2"), always_inline)) inline void
normaliseLanesAvx2(const float* const* pSums, float* pPacked, std::uint32_t count) {
    // Wide blocks for the bulk, then narrow ones, so that the last block, which overlaps the
    // one before, does little work twice.
    constexpr std::uint32_t wide = 4 * 12;
    constexpr std::uint32_t narrow = 4 * 2;
    if (count < narrow) {
        normaliseLanes<v4sf, Stores>(pSums, pPacked, count, NormaliseSse2{});
        return;
    }
    std::uint32_t v = 0;
    for (; v + wide <= count; v += wide)
        normaliseGroups<12, Stores>(pSums, pPacked, v);
    for (; v + narrow <= count; v += narrow)
        normaliseGroups<2, Stores>(pSums, pPacked, v);
    if (v < count)
        normaliseGroups<2, Stores>(pSums, pPacked, count - narrow);
}

inline __attribute__((target("avx2"))) void normaliseAvx2(const Frame& f, std::uint32_t first,
                                                          std::uint32_t end) {
    normaliseLanesAvx2<CachedStores>(offset<const float>(f.d_sums, first)(),
                                     f.d_packedNormals + 4 * static_cast<std::size_t>(first),
                                     end - first);
}

// The chunk's normals through Stores, the SSE2 way.
template <class Stores>
struct NormaliseBlockSse2 {
    KRO_INLINE void operator()(const float* const* pSums, float* pPacked,
                               std::uint32_t count) const {
        normaliseLanes<v4sf, Stores>(pSums, pPacked, count, NormaliseSse2{});
    }
};

template <class Policy>
void tubeChunkSse2(const Frame& f, const kroSkinKernels::Window* pWindows, std::uint32_t first,
                   std::uint32_t end) {
    if (f.d_streamOutput)
        tubeChunk<v4sf, Policy, StreamingStores>(f, pWindows, first, end,
                                                 NormaliseBlockSse2<StreamingStores>{});
    else
        tubeChunk<v4sf, Policy, CachedStores>(f, pWindows, first, end,
                                              NormaliseBlockSse2<CachedStores>{});
}

// Called, not inlined, from the block loop below: code compiled for AVX2 is inlined only into
// functions that are themselves, and the loop's template is not.
template <class Stores>
__attribute__((target("avx2"), noinline)) void
normaliseBlockAvx2(const float* const* pSums, float* pPacked, std::uint32_t count) {
    normaliseLanesAvx2<Stores>(pSums, pPacked, count);
}

template <class Policy>
__attribute__((target("avx2"))) void tubeChunkAvx2(const Frame& f,
                                                   const kroSkinKernels::Window* pWindows,
                                                   std::uint32_t first, std::uint32_t end) {
    if (f.d_streamOutput)
        tubeChunk<v8sf, Policy, StreamingStores>(f, pWindows, first, end,
                                                 normaliseBlockAvx2<StreamingStores>);
    else
        tubeChunk<v8sf, Policy, CachedStores>(f, pWindows, first, end,
                                              normaliseBlockAvx2<CachedStores>);
}

template <class Policy>
struct kroSkinSse2 {
    static constexpr kroSkinKernels::Kernels kernels() {
        return {skinRunKernel<v4sf, Policy>,
                tubeFacesKernel<v4sf>,
                tubeSumsKernel<v4sf>,
                meshFacesKernel,
                meshSumsKernel,
                normaliseSse2,
                tubeChunkSse2<Policy>};
    }
};

template <class Policy>
struct kroSkinAvx2 {
    static constexpr kroSkinKernels::Kernels kernels() {
        return {skinRunAvx2<Policy>, tubeFacesAvx2, tubeSumsAvx2,         meshFacesKernel,
                meshSumsKernel,      normaliseAvx2, tubeChunkAvx2<Policy>};
    }
};
// Whether this machine has AVX2. Asked once; initialised here too, as the benchmarks ask
// while the program's constructors run.
inline bool machineHasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
} // namespace

#endif
