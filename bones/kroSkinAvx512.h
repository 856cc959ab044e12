#ifndef KRO_SKIN_AVX512_H
#define KRO_SKIN_AVX512_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinSteps.h"
#include "bones/kroSkinVector.h"
#include "bones/kroSkinX86.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The kernel set of x86-64 processors with AVX-512 (AVX512F), for any blend policy: 16 lanes,
// two of the table's blocks of vertices at a time, compiled for AVX-512 function by function
// and run only where the processor has it (checked at run time). The normals divide exactly, in
// 512-bit doubles, as the portable kernels do one lane at a time: on processors with a full
// 512-bit divider that is as quick as an estimate refined by Newton steps, and it leaves no
// doubt to test for. The bits are those of the portable kernels.

#define KRO_AVX512 __attribute__((target("avx512f")))

namespace {
// normaliseExactly's steps lane by lane, eight doubles at a time: the vectors' own arithmetic
// but for the root, which they lack. Here and in every function compiled for AVX-512 no
// 16-lane vector goes to or comes from a function that is not, by value: clang stops at such a
// call, as the two would pass it differently. The length is 0 exactly when x, y and z are all ±0
// (their squares cannot underflow in double); x and y are then divided by 1 and stay as they are,
// and z becomes 1. (The zero-masked root, as GCC 12 warns of the plain one's undefined operand.)
KRO_AVX512 KRO_INLINE void normaliseLanesAvx512(v16sf& x, v16sf& y, v16sf& z) {
    using v16si = std::int32_t __attribute__((vector_size(64)));
    v16sf* const pc[3] = {&x, &y, &z};
    v8df d[3][2];
    for (int i = 0; i < 3; ++i) {
        const v16sf c = *pc[i];
        d[i][0] =
            __builtin_convertvector(__builtin_shufflevector(c, c, 0, 1, 2, 3, 4, 5, 6, 7), v8df);
        d[i][1] = __builtin_convertvector(
            __builtin_shufflevector(c, c, 8, 9, 10, 11, 12, 13, 14, 15), v8df);
    }
    v8sf q[3][2];
    for (int h = 0; h < 2; ++h) {
        const v8df squared = d[0][h] * d[0][h] + d[1][h] * d[1][h] + d[2][h] * d[2][h];
        v8df length = v8df(_mm512_maskz_sqrt_pd(0xFF, __m512d(squared)));
        length = length + v8df(v8di(length == 0.0) & v8di(v8df{} + 1.0));
        for (int i = 0; i < 3; ++i)
            q[i][h] = __builtin_convertvector(d[i][h] / length, v8sf);
    }
    const v16si allZero = (x == 0.0f) & (y == 0.0f) & (z == 0.0f);
    v16sf* const pOut[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i)
        *pOut[i] = __builtin_shufflevector(q[i][0], q[i][1], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                           12, 13, 14, 15);
    const v16sf one = v16sf{} + 1.0f;
    z = v16sf((allZero & v16si(one)) | (~allZero & v16si(z)));
}

// The normals of fewer than 16 vertices: SSE2's exact division four lanes at a time, the
// portable one in wider vectors.
struct NormaliseNarrow {
    KRO_INLINE void operator()(float& x, float& y, float& z) const { normaliseExactly(x, y, z); }
    KRO_INLINE void operator()(v4sf& x, v4sf& y, v4sf& z) const { normaliseLanesSse2(x, y, z); }
    KRO_INLINE void operator()(v8sf& x, v8sf& y, v8sf& z) const { normaliseExactly(x, y, z); }
};

// The 16 normals from v on.
template <class Stores>
KRO_AVX512 KRO_INLINE void normaliseSixteen(const float* const* pSums, float* pPacked,
                                            std::uint32_t v) {
    v16sf x;
    v16sf y;
    v16sf z;
    std::memcpy(&x, pSums[0] + v, sizeof x);
    std::memcpy(&y, pSums[1] + v, sizeof y);
    std::memcpy(&z, pSums[2] + v, sizeof z);
    normaliseLanesAvx512(x, y, z);
    Stores::packed(pPacked + 4 * static_cast<std::size_t>(v), x, y, z);
}

// count normals from pSums on into pPacked, through Stores: 16 at a time, the last 16 overlapping
// the ones before. A function of its own, not inlined: code compiled for AVX-512 is inlined
// only into functions that are themselves, and neither the steps' lambdas nor the block loop's
// template are.
template <class Stores>
__attribute__((target("avx512f"), noinline)) void
normaliseBlockAvx512(const float* const* pSums, float* pPacked, std::uint32_t count) {
    if (count < 16) {
        normaliseLanes<v8sf, Stores>(pSums, pPacked, count, NormaliseNarrow{});
        return;
    }
    std::uint32_t v = 0;
    for (; v + 16 <= count; v += 16)
        normaliseSixteen<Stores>(pSums, pPacked, v);
    if (v < count)
        normaliseSixteen<Stores>(pSums, pPacked, count - 16);
}

template <class Policy>
KRO_AVX512 void skinRunAvx512(const Frame& f, std::size_t run) {
    skinRun<v16sf, Policy>(f, run);
}
inline KRO_AVX512 void tubeFacesAvx512(const Frame& f, std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t g = first; g < end; ++g)
        tubeFaces<v16sf>(f, g);
}
inline KRO_AVX512 void tubeSumsAvx512(const Frame& f, std::uint32_t first, std::uint32_t end) {
    tubeSums<v16sf>(f, first, end);
}
inline KRO_AVX512 void normaliseAvx512(const Frame& f, std::uint32_t first, std::uint32_t end) {
    normaliseBlockAvx512<CachedStores>(offset<const float>(f.d_sums, first)(),
                                       f.d_packedNormals + 4 * static_cast<std::size_t>(first),
                                       end - first);
}

// The packed outputs go through the caches whatever the mesh's size: they are only 16-byte
// aligned, so streaming stores would take each 16-lane vector apart into four, which costs more
// here than the reads of the lines that a store through the caches makes.
template <class Policy>
KRO_AVX512 void tubeChunkAvx512(const Frame& f, const kroSkinKernels::Window* pWindows,
                                std::uint32_t first, std::uint32_t end) {
    tubeChunk<v16sf, Policy, CachedStores>(f, pWindows, first, end,
                                           normaliseBlockAvx512<CachedStores>);
}

template <class Policy>
struct kroSkinAvx512 {
    static constexpr kroSkinKernels::Kernels kernels() {
        return {skinRunAvx512<Policy>, tubeFacesAvx512, tubeSumsAvx512,         meshFacesKernel,
                meshSumsKernel,        normaliseAvx512, tubeChunkAvx512<Policy>};
    }
};

// Whether this machine has AVX-512's foundation, which is all the kernels use. Asked once;
// initialised here too, as the benchmarks ask while the program's constructors run.
inline bool machineHasAvx512() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
    return has;
}
} // namespace

#undef KRO_AVX512

#endif
