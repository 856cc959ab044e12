#include "bones/kroSkinMethod.h"
#include "bones/kroBoneSystem.h"
#include "bones/kroSkinTable.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"

#include "tests/bones/kroSkinDouble.h"
#include "tests/bones/kroTestMesh.h"
#include "tests/support/kroTestMath.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr kroSkinMethod kMethods[] = {kroSkinMethod::kLinearBlend, kroSkinMethod::kDualQuaternion};

std::vector<float> skinnedWith(kroBoneSystem& mesh, kroSkinMethod method) {
    mesh.setSkinMethod(method);
    std::vector<float> positions;
    std::vector<float> normals;
    mesh.skin(positions, normals);
    return positions;
}

// Rotations about several axes and of several sizes, past half a turn included.
const kroQuat kTurns[] = {kroQuat(30.0f, 1.0f, 0.0f, 0.0f), kroQuat(-75.0f, 0.0f, 1.0f, 0.0f),
                          kroQuat(120.0f, 0.0f, 0.0f, 1.0f), kroQuat(200.0f, 1.0f, -2.0f, 0.5f),
                          kroQuat(-310.0f, 0.3f, 0.4f, -1.0f)};
} // namespace

// A vertex that follows one bone alone is moved rigidly by either method: what differs is the
// rounding of two ways to the same motion, a few float steps of the mesh's size.
TEST(kroSkinMethod, AVertexOfOneBoneMovesTheSameWayByEitherMethod) {
    kroTestMesh mesh;
    mesh.holdBindings();
    mesh.addChain({2.0f, 3.0f, 1.5f});
    const float points[][3] = {
        {0.5f, -0.25f, 0.75f}, {-1.0f, 0.5f, 3.5f}, {0.25f, 1.25f, 6.0f}, {2.0f, -1.5f, 4.25f}};
    const int bones[] = {0, 1, 2, 1};
    for (std::uint32_t v = 0; v < 4; ++v) {
        mesh.addVertex(points[v][0], points[v][1], points[v][2]);
        // Any weight: it is divided by the weight sum.
        mesh.link(bones[v], v, 0.5f + static_cast<float>(v));
    }
    mesh.releaseBindings();
    for (const kroQuat& root : kTurns) {
        for (const kroQuat& joint : kTurns) {
            mesh.getBone(0)->d_rotation = root;
            mesh.getBone(1)->d_rotation = joint;
            mesh.getBone(2)->d_rotation = joint * root;
            const std::vector<float> linear = skinnedWith(mesh, kroSkinMethod::kLinearBlend);
            const std::vector<float> dual = skinnedWith(mesh, kroSkinMethod::kDualQuaternion);
            for (size_t i = 0; i < linear.size(); ++i)
                EXPECT_NEAR(dual[i], linear[i], 8e-6f) << "float " << i;
        }
    }
}

// The whole chain turned as one (the root alone turns): every bone has the same motion, so a
// blend of any of them is that motion again, however the weights are shared and however far
// it turns.
TEST(kroSkinMethod, OneMotionForTheWholeChainMovesEveryVertexRigidly) {
    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[0].build(nullptr);
    for (const kroQuat& turn : kTurns) {
        pTentacle->getBone(0)->d_rotation = turn;
        const std::vector<float> dual = skinnedWith(*pTentacle, kroSkinMethod::kDualQuaternion);
        kroQuat r = turn;
        for (int v = 0; v < pTentacle->countVertices(); ++v) {
            const kroPoint3D expected = r.rotatePoint(pTentacle->getVertex(v)->d_position, true);
            EXPECT_VEC_NEAR(kroPoint3D(&dual[4 * static_cast<size_t>(v)]), expected, 2e-5f)
                << "vertex " << v;
        }
    }
}

// q and -q are one rotation: a bone given its rotation with the sign flipped turns it and every
// bone after it to the other hemisphere, and the skinned mesh is the same to the bit.
TEST(kroSkinMethod, ABoneRotationWithItsSignFlippedSkinsTheSame) {
    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[0].build(nullptr);
    kroTentacle& t = *pTentacle;
    for (int b = 0; b < t.countBones(); ++b)
        t.getBone(b)->d_rotation =
            kroQuat(25.0f + 10.0f * static_cast<float>(b), 0.3f, static_cast<float>(b % 2), 1.0f);
    for (kroSkinMethod method : kMethods) {
        SCOPED_TRACE(kroSkinMethodLabel(method));
        const std::vector<float> expected = skinnedWith(t, method);
        for (int flipped = 0; flipped < t.countBones(); ++flipped) {
            kroQuat& q = t.getBone(flipped)->d_rotation;
            const kroQuat kept = q;
            q = quatFromComponents(-q.d_w, -q.d_x, -q.d_y, -q.d_z);
            const std::vector<float> positions = skinnedWith(t, method);
            EXPECT_EQ(
                std::memcmp(positions.data(), expected.data(), sizeof(float) * expected.size()), 0)
                << "bone " << flipped << " flipped";
            q = kept;
        }
    }
}

// The float skinning of either method agrees with the double-precision model of it, at poses
// far from rest.
TEST(kroSkinMethod, EachMethodIsTheDoublePrecisionModelsToFloatRounding) {
    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[0].build(nullptr);
    kroTentacle& t = *pTentacle;
    for (int b = 1; b < t.countBones(); ++b) {
        kroQuat q(70.0f, 0.0f, 1.0f, 0.0f);
        q.postMult(kroQuat(150.0f, 0.0f, 0.0f, 1.0f));
        t.getBone(b)->d_rotation = q;
    }
    t.getBone(0)->d_rotation = kroQuat(40.0f, 1.0f, 0.0f, 0.0f);
    for (kroSkinMethod method : kMethods) {
        SCOPED_TRACE(kroSkinMethodLabel(method));
        const std::vector<float> model = kroSkinDouble::skin(t, method);
        const std::vector<float> positions = skinnedWith(t, method);
        for (size_t i = 0; i < model.size(); ++i)
            EXPECT_NEAR(positions[i], model[i], 2e-5f) << "float " << i;
    }
}
