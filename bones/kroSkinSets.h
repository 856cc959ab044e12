#ifndef KRO_SKIN_SETS_H
#define KRO_SKIN_SETS_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinPolicies.h"
#include "bones/kroSkinPortable.h"
#include "bones/kroSkinSteps.h"

#include <array>

#if defined(__x86_64__)
#define KRO_SKIN_X86 1
#include "bones/kroSkinAvx512.h"
#include "bones/kroSkinX86.h"
#else
#define KRO_SKIN_X86 0
#endif
#if defined(__aarch64__)
#define KRO_SKIN_ARM64 1
#include "bones/kroSkinArm64.h"
#else
#define KRO_SKIN_ARM64 0
#endif

// What a kernel set of another processor's build leaves in its row: nothing.
#if KRO_SKIN_X86
#define KRO_SKIN_ON_X86(built) built
#else
#define KRO_SKIN_ON_X86(built)                                                                     \
    {}
#endif
#if KRO_SKIN_ARM64
#define KRO_SKIN_ON_ARM64(built) built
#else
#define KRO_SKIN_ON_ARM64(built)                                                                   \
    {}
#endif

// The table of kernel sets, for a list of blend policies: the skinning table's with every
// method's policy (bones/kroSkinPolicies.h), a test's with a policy of its own. Each set's
// kernels are compiled here, in the source that includes this, once for each policy. In an
// anonymous namespace, for the reason given in bones/kroSkinVector.h.

namespace {
inline bool kroSkinEveryMachine() {
    return true;
}

template <class Policies>
struct kroSkinSet {
    const char* d_name; // as TARVIK_SIMD spells it
    // For each policy, in the list's order; null where this build leaves the set out.
    std::array<kroSkinKernels::Kernels, Policies::kCount> d_kernels;
    // Whether this machine can run the set; null where this build leaves it out.
    bool (*d_machineHas)();
};

// The rows, the fastest set last, so that the last one a machine can run is its best.
template <class Policies>
struct kroSkinSets {
    static constexpr kroSkinSet<Policies> kRows[] = {
        {"portable", kernelsOfEach<kroSkinPortable>(Policies{}), kroSkinEveryMachine},
        {"sse2", KRO_SKIN_ON_X86(kernelsOfEach<kroSkinSse2>(Policies{})),
         KRO_SKIN_ON_X86(kroSkinEveryMachine)},
        {"avx2", KRO_SKIN_ON_X86(kernelsOfEach<kroSkinAvx2>(Policies{})),
         KRO_SKIN_ON_X86(machineHasAvx2)},
        {"avx512", KRO_SKIN_ON_X86(kernelsOfEach<kroSkinAvx512>(Policies{})),
         KRO_SKIN_ON_X86(machineHasAvx512)},
        {"neon", KRO_SKIN_ON_ARM64(kernelsOfEach<kroSkinNeon>(Policies{})),
         KRO_SKIN_ON_ARM64(kroSkinEveryMachine)},
    };
    static constexpr int kCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

    // Whether this build on this machine can run row's set.
    static bool runs(int row) {
        bool (*const machineHas)() = kRows[row].d_machineHas;
        return machineHas && machineHas();
    }
};
} // namespace

#endif
