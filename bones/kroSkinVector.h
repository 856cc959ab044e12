#ifndef KRO_SKIN_VECTOR_H
#define KRO_SKIN_VECTOR_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The vector types the skinning kernels are written over, and the little they need of them,
// in GCC's and clang's vector extensions only (no instruction set's intrinsics): 4 floats, which
// both compilers turn into SSE2 on x86-64 and NEON on arm64, 8, which AVX2 holds in one
// register, and 16, which AVX-512 does. Every lane does the float steps of the one-vertex code in
// the same order (no fused multiply-add: -ffp-contract=off), so every width gives the same bits.
//
// Everything here is always inlined into the kernel that uses it, compiled there for that
// kernel's instruction set, and lives in an anonymous namespace: each source that compiles
// kernels (the skinning table, a test) has its own copies, and the linker can never take one
// built for AVX2 where another was meant. Nothing here crosses a call, so GCC's note that
// 32-byte vectors pass differently without AVX does not concern it (-Wno-psabi for the sources
// that compile kernels).

#define KRO_INLINE inline __attribute__((always_inline))

namespace {
using v4sf = float __attribute__((vector_size(16)));
using v8sf = float __attribute__((vector_size(32)));
using v16sf = float __attribute__((vector_size(64)));
using v4si = std::int32_t __attribute__((vector_size(16)));
using v8si = std::int32_t __attribute__((vector_size(32)));
using v4df = double __attribute__((vector_size(32)));
using v8df = double __attribute__((vector_size(64)));
using v4di = std::int64_t __attribute__((vector_size(32)));
using v8di = std::int64_t __attribute__((vector_size(64)));

// T's lanes of vertices, as x, y and z.
template <class T>
struct Point {
    T x;
    T y;
    T z;
};

template <class T>
struct Lanes {
    static constexpr std::uint32_t kCount = sizeof(T) / sizeof(float);
};

// The vector of half T's lanes, for what is left when fewer than T's are.
template <class T>
struct Half;
template <>
struct Half<v8sf> {
    using Type = v4sf;
};
template <>
struct Half<v16sf> {
    using Type = v8sf;
};

// T's lanes from two vectors of half as many.
KRO_INLINE v8sf joined(const v4sf& low, const v4sf& high) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}
KRO_INLINE v16sf joined(const v8sf& low, const v8sf& high) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The 16 floats that start one before cur's, the first of them prev's last: a misaligned
// 512-bit load crosses a cache line every time, this one shuffle does not. (GCC makes a
// two-source permute of the plain shuffle, which waits on its index vector; valignd does not.
// Zero-masked, as GCC 12 warns of the plain one's undefined operand.)
#if defined(__x86_64__)
__attribute__((target("avx512f"))) inline void laneBefore(const v16sf& prev, const v16sf& cur,
                                                          v16sf& out) {
    out = v16sf(_mm512_maskz_alignr_epi32(0xFFFF, __m512i(cur), __m512i(prev), 15));
}
#else
KRO_INLINE void laneBefore(const v16sf& prev, const v16sf& cur, v16sf& out) {
    out = __builtin_shufflevector(prev, cur, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                  29, 30);
}
#endif

// For each float vector its lanes as doubles, and the integer vectors of both widths' compares.
template <class T>
struct Wide;
template <>
struct Wide<v4sf> {
    using Double = v4df;
    using Mask = v4si;
    using DoubleMask = v4di;
};
template <>
struct Wide<v8sf> {
    using Double = v8df;
    using Mask = v8si;
    using DoubleMask = v8di;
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

// T's lanes of a value that a row of N floats repeats: loaded where T fits the row, else the
// row twice (one load of the row into both halves; a splat of one float becomes an insert a
// lane).
template <class T, std::size_t N>
KRO_INLINE T loadRepeated(const float (&row)[N]) {
    if constexpr (Lanes<T>::kCount <= N) {
        return load<T>(row);
    } else {
        using H = typename Half<T>::Type;
        static_assert(Lanes<H>::kCount == N, "a row of half the lanes");
        const H half = load<H>(row);
        return joined(half, half);
    }
}

// x, y, z, 1 for each lane, one vertex after the other.
KRO_INLINE void storePacked(float* p, float x, float y, float z) {
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = 1.0f;
}

// The four 4-float vectors of x, y, z, 1 for each lane, one vertex after the other.
KRO_INLINE void interleave(v4sf* pOut, const v4sf& x, const v4sf& y, const v4sf& z) {
    const v4sf one = splat<v4sf>(1.0f);
    const v4sf xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5);
    const v4sf xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    const v4sf z01 = __builtin_shufflevector(z, one, 0, 4, 1, 5);
    const v4sf z23 = __builtin_shufflevector(z, one, 2, 6, 3, 7);
    pOut[0] = __builtin_shufflevector(xy01, z01, 0, 1, 4, 5);
    pOut[1] = __builtin_shufflevector(xy01, z01, 2, 3, 6, 7);
    pOut[2] = __builtin_shufflevector(xy23, z23, 0, 1, 4, 5);
    pOut[3] = __builtin_shufflevector(xy23, z23, 2, 3, 6, 7);
}

// The same across both halves at once, vertices i and i + 4 sharing each step: the four 8-float
// vectors of 8 vertices one after the other.
KRO_INLINE void interleave(v8sf* pOut, const v8sf& x, const v8sf& y, const v8sf& z) {
    const v8sf one = splat<v8sf>(1.0f);
    const v8sf xyLow = __builtin_shufflevector(x, y, 0, 8, 1, 9, 4, 12, 5, 13);
    const v8sf xyHigh = __builtin_shufflevector(x, y, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8sf zLow = __builtin_shufflevector(z, one, 0, 8, 1, 9, 4, 12, 5, 13);
    const v8sf zHigh = __builtin_shufflevector(z, one, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8sf v04 = __builtin_shufflevector(xyLow, zLow, 0, 1, 8, 9, 4, 5, 12, 13);
    const v8sf v15 = __builtin_shufflevector(xyLow, zLow, 2, 3, 10, 11, 6, 7, 14, 15);
    const v8sf v26 = __builtin_shufflevector(xyHigh, zHigh, 0, 1, 8, 9, 4, 5, 12, 13);
    const v8sf v37 = __builtin_shufflevector(xyHigh, zHigh, 2, 3, 10, 11, 6, 7, 14, 15);
    pOut[0] = __builtin_shufflevector(v04, v15, 0, 1, 2, 3, 8, 9, 10, 11);
    pOut[1] = __builtin_shufflevector(v26, v37, 0, 1, 2, 3, 8, 9, 10, 11);
    pOut[2] = __builtin_shufflevector(v04, v15, 4, 5, 6, 7, 12, 13, 14, 15);
    pOut[3] = __builtin_shufflevector(v26, v37, 4, 5, 6, 7, 12, 13, 14, 15);
}

// The same in each quarter, vertices i, i + 4, i + 8 and i + 12 sharing each step, then the
// quarters gathered so that each vector holds 4 vertices one after the other.
KRO_INLINE void interleave(v16sf* pOut, const v16sf& x, const v16sf& y, const v16sf& z) {
    const v16sf one = splat<v16sf>(1.0f);
    const v16sf xyLow =
        __builtin_shufflevector(x, y, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
    const v16sf xyHigh =
        __builtin_shufflevector(x, y, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
    const v16sf zLow =
        __builtin_shufflevector(z, one, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
    const v16sf zHigh =
        __builtin_shufflevector(z, one, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
    // Quarter k of t[m] holds vertex 4 k + m.
    const v16sf t0 = __builtin_shufflevector(xyLow, zLow, 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25,
                                             12, 13, 28, 29);
    const v16sf t1 = __builtin_shufflevector(xyLow, zLow, 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26,
                                             27, 14, 15, 30, 31);
    const v16sf t2 = __builtin_shufflevector(xyHigh, zHigh, 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24,
                                             25, 12, 13, 28, 29);
    const v16sf t3 = __builtin_shufflevector(xyHigh, zHigh, 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26,
                                             27, 14, 15, 30, 31);
    // Quarters 0 and 1 of t0 and t1, then 2 and 3; the same of t2 and t3.
    const v16sf a01 =
        __builtin_shufflevector(t0, t1, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const v16sf b01 = __builtin_shufflevector(t0, t1, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27,
                                              28, 29, 30, 31);
    const v16sf a23 =
        __builtin_shufflevector(t2, t3, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const v16sf b23 = __builtin_shufflevector(t2, t3, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27,
                                              28, 29, 30, 31);
    // a01 = t0 q0, t0 q1, t1 q0, t1 q1; vertices 0 to 3 are t0 q0, t1 q0, t2 q0, t3 q0.
    pOut[0] =
        __builtin_shufflevector(a01, a23, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
    pOut[1] = __builtin_shufflevector(a01, a23, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29,
                                      30, 31);
    pOut[2] =
        __builtin_shufflevector(b01, b23, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
    pOut[3] = __builtin_shufflevector(b01, b23, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29,
                                      30, 31);
}

// x, y, z, 1 for each of T's lanes, one vertex after the other, from p on: put(q, vector)
// stores each of the four vectors. Written out, not as a loop: GCC keeps a loop's vectors in
// memory.
template <class T, class Put>
KRO_INLINE void putPacked(float* p, const T& x, const T& y, const T& z, const Put& put) {
    constexpr std::uint32_t width = Lanes<T>::kCount;
    T out[4];
    interleave(out, x, y, z);
    put(p, out[0]);
    put(p + width, out[1]);
    put(p + 2 * width, out[2]);
    put(p + 3 * width, out[3]);
}

template <class T>
KRO_INLINE void storePacked(float* p, const T& x, const T& y, const T& z) {
    putPacked(
        p, x, y, z,
        [](float* q, const T& value) __attribute__((always_inline)) { store(q, value); });
}

// Where the kernels put the packed outputs: here through the caches, as any store does. (A
// kernel set may give its own, see bones/kroSkinX86.cpp.)
struct CachedStores {
    template <class T>
    static KRO_INLINE void packed(float* p, const T& x, const T& y, const T& z) {
        storePacked(p, x, y, z);
    }
    // After the last output of a step.
    static KRO_INLINE void finish() {}
};

// kroPoint3D::normalize: divided by the length summed and rooted in double precision; a zero
// vector becomes (0, 0, 1).
KRO_INLINE void normaliseExactly(float& x, float& y, float& z) {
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

// The same steps lane by lane in double vectors. The length is 0 exactly when x, y and z are
// all ±0 (their squares cannot underflow in double); x and y are then divided by 1 and stay as
// they are, and z becomes 1.
template <class T>
KRO_INLINE void normaliseExactly(T& x, T& y, T& z) {
    using D = typename Wide<T>::Double;
    using Mask = typename Wide<T>::Mask;
    using DoubleMask = typename Wide<T>::DoubleMask;
    const D dx = __builtin_convertvector(x, D);
    const D dy = __builtin_convertvector(y, D);
    const D dz = __builtin_convertvector(z, D);
    D length = dx * dx + dy * dy + dz * dz;
    for (std::uint32_t i = 0; i < Lanes<T>::kCount; ++i)
        length[i] = std::sqrt(length[i]);
    D one;
    for (std::uint32_t i = 0; i < Lanes<T>::kCount; ++i)
        one[i] = 1.0;
    length = length + D(DoubleMask(length == 0.0) & DoubleMask(one));
    const Mask allZero = (x == 0.0f) & (y == 0.0f) & (z == 0.0f);
    x = __builtin_convertvector(dx / length, T);
    y = __builtin_convertvector(dy / length, T);
    const Mask nz = Mask(__builtin_convertvector(dz / length, T));
    z = T((allZero & Mask(splat<T>(1.0f))) | (~allZero & nz));
}
} // namespace

#endif
