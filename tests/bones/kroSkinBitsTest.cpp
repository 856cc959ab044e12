#include "bones/kroSkinTable.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"
#include "math/kroQuat.h"

#include "tests/bones/kroSkinSetsSkipped.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The skinned floats of every preset at a few poses, by each method, the same bits on every
// machine, compiler and kernel set: kept here as one digest per method, preset and pose (at rest
// both methods give the rest positions, so those agree), checked with every kernel set
// the machine has, on one thread and on several. The other skinning tests compare the kernels
// with the scalar arithmetic of the same build; this one also catches a change that moves both
// (a compiler or machine that rounds differently, -ffp-contract turned on, a reordered sum),
// which would show every user different pixels.
//
// A failure prints the digests this build computes, as rows for kExpected. A change of the
// table must come with the reason why the bits changed (a deliberate change of the arithmetic),
// checked by hand against the scalar arithmetic, and be regenerated on x86-64 and confirmed on
// arm64 (scripts/test.sh runs both).

namespace {
constexpr int kPoseCount = 4;
const char* const kPoseNames[kPoseCount] = {"at rest", "waved about y", "bent about x",
                                            "twisted about many axes"};

void pose(kroBoneSystem& mesh, int which) {
    const float axes[5][3] = {{1, 0, 0}, {0, 1, 0}, {1, 2, -1}, {0, -1, 3}, {2, 0, 1}};
    for (int b = 0; b < mesh.countBones(); ++b) {
        kroQuat& rotation = mesh.getBone(b)->d_rotation;
        rotation = kroQuat();
        switch (which) {
        case 1:
            if (b > 0)
                rotation.set(40.0f, 0.0f, 1.0f, 0.0f);
            break;
        case 2:
            rotation.set(-25.0f + 3.0f * static_cast<float>(b % 3), 1.0f, 0.0f, 0.0f);
            break;
        case 3: {
            const float* axis = axes[b % 5];
            rotation.set(15.0f + 7.0f * static_cast<float>(b % 4), axis[0], axis[1], axis[2]);
            break;
        }
        default:
            break;
        }
    }
}

// FNV-1a over the floats' bits, low byte first whatever the machine's byte order.
std::uint64_t digest(const std::vector<float>& positions, const std::vector<float>& normals) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const std::vector<float>* pFloats : {&positions, &normals}) {
        for (const float value : *pFloats) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int i = 0; i < 4; ++i) {
                hash ^= (bits >> (8 * i)) & 0xFFu;
                hash *= 0x100000001b3u;
            }
        }
    }
    return hash;
}

// For each method, preset and pose, the digest.
constexpr std::uint64_t kExpected[kroSkinMethodCount][kroPresetCount][kPoseCount] = {
    // linear blend
    {
        {0xe7c2a163a5ebc9a5u, 0xb80cd74a7ead6535u, 0xaf4219910d6a111cu, 0x5f2389db59aaa943u},
        {0x13cb3cea69bbacfeu, 0xec255f5fff34bb4bu, 0x522c96d129de7023u, 0xa09b973ba49f6d32u},
        {0xe760ed837dab16a6u, 0x9c4832032f7e60e3u, 0x6d8f48887ea84ddfu, 0x7fd1e9245e7ec55du},
        {0x845c8552e11040c3u, 0x4d76ef02fa771e65u, 0xbbab9620e2f2ae0eu, 0x9e24efbd487ecedeu},
        {0xa3305145f6f341cfu, 0x82ac6c397cebeda3u, 0x800b5716e72b1898u, 0xa4fce98bc1378b50u},
    },
    // dual quaternion
    {
        {0xe7c2a163a5ebc9a5u, 0x516ef1d59d82f54bu, 0x6e83e66d4bd2e116u, 0xd1978088e0506f61u},
        {0x13cb3cea69bbacfeu, 0xc50b3225eeb93352u, 0x7a4b768a0f08ddc9u, 0x2dcaf6a0eda6a893u},
        {0xe760ed837dab16a6u, 0xdb33dfdf6d6bb0bfu, 0x5f626e286f961153u, 0xa962843891ea4833u},
        {0x845c8552e11040c3u, 0xb580f55b1d12ebd8u, 0xc7c9351e11b5ca09u, 0x1369900603a29768u},
        {0xa3305145f6f341cfu, 0xfefe8172ed9f433au, 0x81b2140329980fcfu, 0xde65fd0314ff6a06u},
    },
};
} // namespace

TEST(kroSkinBits, EveryMethodPresetAndPoseGivesTheTabledBitsWithEveryKernelSet) {
    kroReportSkippedSets();
    const kroSkinTable::Simd before = kroSkinTable::simd();
    std::uint64_t computed[kroSkinMethodCount][kroPresetCount][kPoseCount] = {};
    for (int m = 0; m < kroSkinMethodCount; ++m) {
        const kroSkinMethod method = static_cast<kroSkinMethod>(m);
        for (int p = 0; p < kroPresetCount; ++p) {
            const std::unique_ptr<kroTentacle> pTentacle = kroPresets[p].build(nullptr);
            pTentacle->setSkinMethod(method);
            for (int q = 0; q < kPoseCount; ++q) {
                pose(*pTentacle, q);
                for (kroSkinTable::Simd simd : kroSkinTable::simds()) {
                    if (!kroSkinTable::hasSimd(simd))
                        continue;
                    kroSkinTable::useSimd(simd);
                    for (int threads : {1, 3}) {
                        pTentacle->setSkinThreads(threads);
                        std::vector<float> positions;
                        std::vector<float> normals;
                        pTentacle->skin(positions, normals);
                        computed[m][p][q] = digest(positions, normals);
                        EXPECT_EQ(computed[m][p][q], kExpected[m][p][q])
                            << kroSkinMethodLabel(method) << ", preset " << p + 1 << ", "
                            << kPoseNames[q] << ", " << kroSkinTable::simdName(simd) << ", "
                            << threads << " threads";
                    }
                }
            }
        }
    }
    kroSkinTable::useSimd(before);
    if (HasFailure()) {
        std::string rows;
        char row[160];
        for (int m = 0; m < kroSkinMethodCount; ++m) {
            rows +=
                std::string("    // ") + kroSkinMethodLabel(static_cast<kroSkinMethod>(m)) + "\n";
            for (const auto& digests : computed[m]) {
                std::snprintf(row, sizeof row,
                              "    {0x%016llxu, 0x%016llxu, 0x%016llxu, 0x%016llxu},\n",
                              static_cast<unsigned long long>(digests[0]),
                              static_cast<unsigned long long>(digests[1]),
                              static_cast<unsigned long long>(digests[2]),
                              static_cast<unsigned long long>(digests[3]));
                rows += row;
            }
        }
        ADD_FAILURE() << "this build's digests (of the last kernel set):\n" << rows;
    }
}
