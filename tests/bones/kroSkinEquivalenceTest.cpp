#include "bench/kroSkinReference.h"
#include "bones/kroBoneSystem.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// Bent as the demo's wave bends it, or with the given angle.
std::unique_ptr<kroTentacle> makeWaving(const kroPreset& preset, float degrees) {
    std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
    for (int b = 1; b < pTentacle->countBones(); ++b)
        pTentacle->getBone(b)->d_rotation.set(degrees, 0.0f, 1.0f, 0.0f);
    return pTentacle;
}

bool sameBits(const kroPoint3D& a, const kroPoint3D& b) {
    return std::memcmp(a.d_array, b.d_array, sizeof a.d_array) == 0;
}
} // namespace

// The benchmarks measure skin against the reference, which only counts if both compute the same
// mesh.
TEST(kroSkinReference, ComputesWhatSkinComputes) {
    for (const kroPreset& preset : kroPresets) {
        for (float degrees : {0.0f, 40.0f}) {
            SCOPED_TRACE(::testing::Message()
                         << preset.vertexCount() << " vertices, " << degrees << " degrees");
            const std::unique_ptr<kroTentacle> pTentacle = makeWaving(preset, degrees);
            std::vector<kroPoint3D> positions;
            std::vector<kroPoint3D> normals;
            pTentacle->skin(positions, normals);
            std::vector<kroPoint3D> referencePositions;
            std::vector<kroPoint3D> referenceNormals;
            kroSkinReference(*pTentacle, referencePositions, referenceNormals);
            ASSERT_EQ(referencePositions.size(), positions.size());
            ASSERT_EQ(referenceNormals.size(), normals.size());
            for (size_t v = 0; v < positions.size(); ++v) {
                EXPECT_TRUE(sameBits(positions[v], referencePositions[v])) << "vertex " << v;
                EXPECT_TRUE(sameBits(normals[v], referenceNormals[v])) << "vertex " << v;
            }
        }
    }
}
