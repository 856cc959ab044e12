// The weight view's data: each vertex's share of a bone, read from the links, and the colours
// the view gives the vertices.

#include "bones/kroBoneSystem.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"
#include "math/kroColourMap.h"
#include "tests/bones/kroTestMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {
// The second preset: 2 bones of 3 rings, 9 vertices a ring (8 sides), then 5 cap rings and the
// tip. Its rings' shares of bone 0, from the quadratic B-spline at t = k / 3 worked by hand:
// own t − t² + 1/2, previous t²/2 − t + 1/2, next t²/2, over their sum.
constexpr int kRingSize = 9;
struct RingShare {
    int d_ring;
    float d_bone0;
};
constexpr RingShare kTubeShares[] = {
    {0, 1.0f},          // own 1/2, no previous, next 0
    {1, 13.0f / 14.0f}, // own 13/18, next 1/18
    {2, 13.0f / 17.0f}, // own 13/18, next 4/18
    {3, 0.5f},          // bone 1's first ring: previous 1/2, own 1/2
    {4, 4.0f / 17.0f},  // previous 4/18, own 13/18
    {5, 1.0f / 14.0f},  // previous 1/18, own 13/18
    {6, 0.0f},          // the cap follows the last bone alone
};

std::unique_ptr<kroTentacle> tube() {
    return kroPresets[1].build(nullptr);
}

void expectRGBA(const std::vector<std::uint8_t>& colours, int vertex,
                const kroColourMap::RGB& rgb) {
    const size_t at = 4 * static_cast<size_t>(vertex);
    EXPECT_EQ(colours[at], kroColourMap::toByte(rgb.d_red)) << "vertex " << vertex;
    EXPECT_EQ(colours[at + 1], kroColourMap::toByte(rgb.d_green)) << "vertex " << vertex;
    EXPECT_EQ(colours[at + 2], kroColourMap::toByte(rgb.d_blue)) << "vertex " << vertex;
    EXPECT_EQ(colours[at + 3], 255) << "vertex " << vertex;
}
} // namespace

TEST(kroWeightView, SharesOfABoneAreItsWeightsOverTheVertexsSum) {
    const std::unique_ptr<kroTentacle> pTube = tube();
    std::vector<float> bone0;
    std::vector<float> bone1;
    pTube->boneShares(0, bone0);
    pTube->boneShares(1, bone1);
    ASSERT_EQ(bone0.size(), static_cast<size_t>(pTube->countVertices()));
    for (const RingShare& ring : kTubeShares) {
        SCOPED_TRACE("ring " + std::to_string(ring.d_ring));
        for (int side = 0; side < kRingSize; ++side) {
            const size_t v = static_cast<size_t>(ring.d_ring * kRingSize + side);
            EXPECT_FLOAT_EQ(bone0[v], ring.d_bone0);
            EXPECT_FLOAT_EQ(bone0[v] + bone1[v], 1.0f);
        }
    }
    EXPECT_EQ(bone0.back(), 0.0f) << "the tip";
    EXPECT_EQ(bone1.back(), 1.0f) << "the tip";
}

// Links added by hand: two to the same bone count together, and a vertex without links has no
// share of any bone.
TEST(kroWeightView, SharesAddEveryLinkAndAreZeroWithoutLinks) {
    kroTestMesh mesh;
    mesh.addChain({1.0f, 1.0f});
    for (int v = 0; v < 3; ++v)
        mesh.addVertex(0.0f, 0.0f, static_cast<float>(v));
    mesh.link(0, 0, 2.0f);
    mesh.link(0, 0, 1.0f);
    mesh.link(1, 0, 1.0f);
    mesh.link(1, 1, 0.5f);
    std::vector<float> shares{9.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    mesh.boneShares(0, shares);
    EXPECT_EQ(shares, (std::vector<float>{0.75f, 0.0f, 0.0f}));
    mesh.boneShares(1, shares);
    EXPECT_EQ(shares, (std::vector<float>{0.25f, 1.0f, 0.0f}));
}

TEST(kroWeightView, ColoursFollowTheViewAndTheBindings) {
    const std::unique_ptr<kroTentacle> pTube = tube();
    kroTentacle& tentacle = *pTube;
    EXPECT_EQ(tentacle.getWeightView(), kroBoneSystem::kWeightsOff);
    EXPECT_TRUE(tentacle.weightColours().empty());

    for (int bone : {0, 1}) {
        SCOPED_TRACE("bone " + std::to_string(bone));
        tentacle.setWeightView(bone);
        const std::vector<std::uint8_t>& colours = tentacle.weightColours();
        ASSERT_EQ(colours.size(), 4 * static_cast<size_t>(tentacle.countVertices()));
        for (const RingShare& ring : kTubeShares)
            expectRGBA(colours, ring.d_ring * kRingSize + 4,
                       kroColourMap::viridis(bone == 0 ? ring.d_bone0 : 1.0f - ring.d_bone0));
    }

    tentacle.setWeightView(kroBoneSystem::kWeightsOfAllBones);
    const kroColourMap::RGB first = kroColourMap::bone(0);
    const kroColourMap::RGB second = kroColourMap::bone(1);
    for (const RingShare& ring : kTubeShares) {
        SCOPED_TRACE("ring " + std::to_string(ring.d_ring));
        const float a = ring.d_bone0;
        const float b = 1.0f - a;
        expectRGBA(tentacle.weightColours(), ring.d_ring * kRingSize,
                   {a * first.d_red + b * second.d_red, a * first.d_green + b * second.d_green,
                    a * first.d_blue + b * second.d_blue});
    }

    // Another shape keeps the bindings and so the colours; turning the view off empties them.
    const std::vector<std::uint8_t> before = tentacle.weightColours();
    tentacle.setParameters(1.0f, 30.0f, 0.5f, 0.5f);
    EXPECT_EQ(tentacle.weightColours(), before);
    tentacle.setWeightView(kroBoneSystem::kWeightsOff);
    EXPECT_TRUE(tentacle.weightColours().empty());
}

TEST(kroWeightView, DroppingTheBoneShownTurnsTheViewOff) {
    kroTestMesh mesh;
    mesh.addChain({1.0f, 1.0f});
    mesh.addVertex(0.0f, 0.0f, 0.0f);
    mesh.link(1, 0, 1.0f);
    mesh.setWeightView(1);
    mesh.dropBone(0);
    EXPECT_EQ(mesh.getWeightView(), kroBoneSystem::kWeightsOff);
    mesh.setWeightView(0);
    EXPECT_EQ(mesh.weightColours().size(), 4u);
}

TEST(kroWeightViewDeathTest, ABoneOutsideTheChainIsAnError) {
    const std::unique_ptr<kroTentacle> pTube = tube();
    std::vector<float> shares;
    EXPECT_DEATH(pTube->boneShares(2, shares), "index < countBones");
    EXPECT_DEATH(pTube->boneShares(-1, shares), "index >= 0");
    EXPECT_DEATH(pTube->setWeightView(2), "view < countBones");
    EXPECT_DEATH(pTube->setWeightView(-3), "view >= kWeightsOff");
}
