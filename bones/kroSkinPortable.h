#ifndef KRO_SKIN_PORTABLE_H
#define KRO_SKIN_PORTABLE_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinSteps.h"
#include "bones/kroSkinVector.h"

#include <cstdint>

// The kernel set of every machine, for any blend policy: 4-float vectors of the compiler's own
// choosing (SSE2 on x86-64, NEON on arm64) and the exact normalisation in double vectors.

namespace {
struct NormaliseExactly {
    template <class T>
    KRO_INLINE void operator()(T& x, T& y, T& z) const {
        normaliseExactly(x, y, z);
    }
};

inline void normalisePortable(const Frame& f, std::uint32_t first, std::uint32_t end) {
    normaliseRange<v4sf>(f, first, end, NormaliseExactly{});
}
template <class Policy>
void tubeChunkPortable(const Frame& f, const kroSkinKernels::Window* pWindows, std::uint32_t first,
                       std::uint32_t end) {
    tubeChunk<v4sf, Policy, CachedStores>(
        f, pWindows, first, end,
        [](const float* const* pSums, float* pPacked, std::uint32_t count) __attribute__((
            always_inline)) { normaliseLanes<v4sf>(pSums, pPacked, count, NormaliseExactly{}); });
}

template <class Policy>
struct kroSkinPortable {
    static constexpr kroSkinKernels::Kernels kernels() {
        return {skinRunKernel<v4sf, Policy>,
                tubeFacesKernel<v4sf>,
                tubeSumsKernel<v4sf>,
                meshFacesKernel,
                meshSumsKernel,
                normalisePortable,
                tubeChunkPortable<Policy>};
    }
};
} // namespace

#endif
