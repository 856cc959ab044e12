#ifndef KRO_SKIN_ARM64_H
#define KRO_SKIN_ARM64_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinPortable.h"
#include "bones/kroSkinSteps.h"
#include "bones/kroSkinVector.h"

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

// The kernel set of arm64, for any blend policy: the portable kernels, with normals from NEON's
// reciprocal square root estimate instead of the divider, for the same bits.
//
// What gets rounded to float is the double quotient x / length. frsqrte's estimate of
// 1 / sqrt(length squared) (about 8 bits, as the architecture defines it, so the machine does
// not matter) after one frsqrts step in float is off by less than 1.5 2^-12 relative, the bound
// that rsqrtps has on x86-64; from there the steps are those of the AVX2 kernels
// (bones/kroSkinX86.cpp): two Newton steps in double leave less than 2^-43, x times it stays
// within the slack of the quotient, and where a float rounding boundary lies within the slack, or
// a length or a component lies outside the range where the bound holds, the exact division
// decides. (On x86-64 the SSE2 kernels keep the exact division: there the same method measured
// no quicker, the divider being fast; arm64 cores' double dividers are not pipelined.)

namespace {
constexpr std::int64_t kBoundarySlack = 1 << 13; // units in the last place (double)

// All bits set in a lane whose quotient lies within the slack of a float rounding boundary: the
// low 29 bits, which rounding to float drops, offset so that the slack around the boundary
// (2^28) starts at 0.
KRO_INLINE uint64x2_t nearBoundary(float64x2_t q) {
    const uint64x2_t dropped =
        vandq_u64(vaddq_u64(vreinterpretq_u64_f64(q),
                            vdupq_n_u64(static_cast<std::uint64_t>(kBoundarySlack - (1 << 28)))),
                  vdupq_n_u64(0x1FFFFFFF));
    return vcltq_u64(dropped, vdupq_n_u64(2 * kBoundarySlack + 1));
}

// All bits set in the lanes of a component so small, but not zero, that the result could fall
// below the normal floats: twice its bits (the sign shifted out) in [2, twice 2^-70's).
KRO_INLINE uint32x4_t tinyButNotZero(float32x4_t c) {
    constexpr std::uint32_t kTinyBits = 0x1C800000; // 2^-70
    const uint32x4_t twice = vshlq_n_u32(vreinterpretq_u32_f32(c), 1);
    const int32x4_t offset = vreinterpretq_s32_u32(vaddq_u32(twice, vdupq_n_u32(0x7FFFFFFE)));
    return vcltq_s32(offset,
                     vdupq_n_s32(static_cast<std::int32_t>(2 * kTinyBits - 2 + 0x80000000u)));
}

KRO_INLINE float64x2_t inverseLength(float64x2_t lengthSquared, float64x2_t estimate) {
    const float64x2_t halfSquared = vmulq_f64(lengthSquared, vdupq_n_f64(0.5));
    float64x2_t y = estimate;
    for (int step = 0; step < 2; ++step)
        y = vmulq_f64(y, vsubq_f64(vdupq_n_f64(1.5), vmulq_f64(vmulq_f64(halfSquared, y), y)));
    return y;
}

// The 4 vertices from at on.
KRO_INLINE void normaliseGroup(const float* const* pSums, float* pPacked, std::uint32_t at) {
    float32x4_t c[3];
    float64x2_t d[3][2];
    for (int i = 0; i < 3; ++i) {
        c[i] = vld1q_f32(pSums[i] + at);
        d[i][0] = vcvt_f64_f32(vget_low_f32(c[i]));
        d[i][1] = vcvt_high_f64_f32(c[i]);
    }
    float64x2_t lengthSquared[2];
    for (int h = 0; h < 2; ++h)
        lengthSquared[h] =
            vaddq_f64(vaddq_f64(vmulq_f64(d[0][h], d[0][h]), vmulq_f64(d[1][h], d[1][h])),
                      vmulq_f64(d[2][h], d[2][h]));
    const float32x4_t squaredF =
        vcvt_high_f32_f64(vcvt_f32_f64(lengthSquared[0]), lengthSquared[1]);
    float32x4_t estimate = vrsqrteq_f32(squaredF);
    estimate = vmulq_f32(estimate, vrsqrtsq_f32(vmulq_f32(squaredF, estimate), estimate));
    float64x2_t q[3][2];
    uint64x2_t doubtful = vdupq_n_u64(0);
    for (int h = 0; h < 2; ++h) {
        const float64x2_t inverse =
            inverseLength(lengthSquared[h], h == 0 ? vcvt_f64_f32(vget_low_f32(estimate))
                                                   : vcvt_high_f64_f32(estimate));
        for (int i = 0; i < 3; ++i) {
            q[i][h] = vmulq_f64(d[i][h], inverse);
            doubtful = vorrq_u64(doubtful, nearBoundary(q[i][h]));
        }
        const uint64x2_t inside = vandq_u64(vcgeq_f64(lengthSquared[h], vdupq_n_f64(0x1p-100)),
                                            vcleq_f64(lengthSquared[h], vdupq_n_f64(0x1p100)));
        doubtful = vorrq_u64(doubtful, veorq_u64(inside, vdupq_n_u64(~std::uint64_t{0})));
    }
    const uint32x4_t tiny =
        vorrq_u32(vorrq_u32(tinyButNotZero(c[0]), tinyButNotZero(c[1])), tinyButNotZero(c[2]));
    v4sf n[3];
    if ((vmaxvq_u32(vreinterpretq_u32_u64(doubtful)) | vmaxvq_u32(tiny)) != 0) {
        for (int i = 0; i < 3; ++i)
            n[i] = load<v4sf>(pSums[i] + at);
        normaliseExactly(n[0], n[1], n[2]);
    } else {
        for (int i = 0; i < 3; ++i) {
            const float32x4_t rounded = vcvt_high_f32_f64(vcvt_f32_f64(q[i][0]), q[i][1]);
            std::memcpy(&n[i], &rounded, sizeof rounded);
        }
    }
    storePacked(pPacked + 4 * static_cast<std::size_t>(at), n[0], n[1], n[2]);
}

// count normals from pSums on into pPacked: groups of 4, the last one overlapping the one before.
inline void normaliseBlockNeon(const float* const* pSums, float* pPacked, std::uint32_t count) {
    if (count < 4) {
        normaliseLanes<v4sf>(pSums, pPacked, count, NormaliseExactly{});
        return;
    }
    std::uint32_t v = 0;
    for (; v + 4 <= count; v += 4)
        normaliseGroup(pSums, pPacked, v);
    if (v < count)
        normaliseGroup(pSums, pPacked, count - 4);
}

inline void normaliseNeon(const Frame& f, std::uint32_t first, std::uint32_t end) {
    normaliseBlockNeon(offset<const float>(f.d_sums, first)(),
                       f.d_packedNormals + 4 * static_cast<std::size_t>(first), end - first);
}
template <class Policy>
void tubeChunkNeon(const Frame& f, const kroSkinKernels::Window* pWindows, std::uint32_t first,
                   std::uint32_t end) {
    tubeChunk<v4sf, Policy, CachedStores>(f, pWindows, first, end, normaliseBlockNeon);
}

template <class Policy>
struct kroSkinNeon {
    static constexpr kroSkinKernels::Kernels kernels() {
        return {skinRunKernel<v4sf, Policy>,
                tubeFacesKernel<v4sf>,
                tubeSumsKernel<v4sf>,
                meshFacesKernel,
                meshSumsKernel,
                normaliseNeon,
                tubeChunkNeon<Policy>};
    }
};
} // namespace

#endif
