#include "bones/kroBoneSystem.h"
#include "bones/kroSkinSets.h"
#include "bones/kroSkinTable.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"
#include "math/kroQuat.h"

#include "tests/bones/kroSkinScalar.h"
#include "tests/bones/kroTestMesh.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The frame's steps and every kernel set are written over a blend policy, not over linear
// blend: skinned here with a policy of the test's own, unlike linear blend in its frame values
// (twelve, not fifteen) and in how a vertex takes its bones, on every kernel set and number of
// threads, against the same policy written plainly. A step or kernel that still did linear
// blend's arithmetic, or read a bone's values at linear blend's stride, fails it.

namespace {
// Every vertex with weights follows the first of its bones in chain order rigidly, whatever its
// weights: the bone's turn, then where the turn takes the origin to.
struct FirstBoneRigid {
    enum { kTurn = 0, kOffset = 9, kValues = 12 };

    static void frameValues(const kroSkinKernels::BonePose& pose, float* pValues) {
        const float* m = pose.d_matrix;
        const float* s = pose.d_restStart;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                pValues[kTurn + 3 * j + i] = m[4 * j + i];
            pValues[kOffset + i] =
                pose.d_posedStart[i] - (m[i] * s[0] + m[4 + i] * s[1] + m[8 + i] * s[2]);
        }
    }

    template <class T>
    struct Vertex {
        Point<T> d_rest;
        Point<T> d_posed;
        bool d_placed = false;

        explicit Vertex(const Point<T>& rest) : d_rest(rest), d_posed(rest) {}

        void add(const kroSkinKernels::BoneValue* b, const T&) {
            if (d_placed)
                return;
            d_placed = true;
            const auto at = [&](int i) { return loadRepeated<T>(b[i].d_lanes); };
            d_posed.x = at(0) * d_rest.x + at(3) * d_rest.y + at(6) * d_rest.z + at(kOffset);
            d_posed.y = at(1) * d_rest.x + at(4) * d_rest.y + at(7) * d_rest.z + at(kOffset + 1);
            d_posed.z = at(2) * d_rest.x + at(5) * d_rest.y + at(8) * d_rest.z + at(kOffset + 2);
        }

        Point<T> posed() const { return d_posed; }
    };
};

using Sets = kroSkinSets<kroSkinPolicyList<FirstBoneRigid>>;

// The same, one float step after the other, with the bones set up on its own: the first bone
// of each vertex whose weights do not sum to zero.
void firstBoneRigidScalar(const kroBoneSystem& mesh, const kroSeams& seams,
                          std::vector<float>& positions, std::vector<float>& normals) {
    const size_t count = static_cast<size_t>(mesh.countVertices());
    positions.assign(4 * count, 1.0f);
    std::vector<float> weightSum(count, 0.0f);
    std::vector<int> firstBone(count, -1);
    for (int b = 0; b < mesh.countBones(); ++b) {
        for (const kroBoneSystem::LinkInfo& link : mesh.getBone(b)->d_links) {
            weightSum[link.d_vertexIndex] += link.d_weight;
            if (firstBone[link.d_vertexIndex] < 0)
                firstBone[link.d_vertexIndex] = b;
        }
    }
    for (size_t v = 0; v < count; ++v) {
        for (int i = 0; i < 3; ++i)
            positions[4 * v + i] = mesh.getVertex(static_cast<int>(v))->d_position.d_array[i];
    }
    kroForEachPosedBone(mesh, [&](int b, const kroBoneSystem::BoneInfo& bone, const kroQuat&,
                                  const float* m, const float* posedStart) {
        const float* s = bone.d_start.d_array;
        float offset[3];
        for (int i = 0; i < 3; ++i)
            offset[i] = posedStart[i] - (m[i] * s[0] + m[4 + i] * s[1] + m[8 + i] * s[2]);
        for (size_t v = 0; v < count; ++v) {
            if (firstBone[v] != b || weightSum[v] == 0.0f)
                continue;
            const float* rest = mesh.getVertex(static_cast<int>(v))->d_position.d_array;
            for (int i = 0; i < 3; ++i)
                positions[4 * v + i] =
                    m[i] * rest[0] + m[4 + i] * rest[1] + m[8 + i] * rest[2] + offset[i];
        }
    });
    kroSkinScalarNormals(mesh, seams, positions, normals);
}

// Rotations of different axes and sizes, so that no two bones commute.
void twist(kroBoneSystem& mesh) {
    const float axes[5][3] = {{1, 0, 0}, {0, 1, 0}, {1, 2, -1}, {0, -1, 3}, {2, 0, 1}};
    for (int b = 0; b < mesh.countBones(); ++b) {
        const float* axis = axes[b % 5];
        mesh.getBone(b)->d_rotation.set(15.0f + 7.0f * static_cast<float>(b % 4), axis[0], axis[1],
                                        axis[2]);
    }
}

long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<long>(i);
    }
    return -1;
}

// A table of the mesh's own bindings, skinned with the policy on each kernel set this machine
// runs and each thread count, against the scalar result; the sets it lacks are named as
// skipped.
void expectPolicyBits(const kroBoneSystem& mesh, const kroSeams& seams,
                      std::initializer_list<int> threadCounts) {
    std::vector<kroBoneSystem::VertInfo> vertices;
    for (int v = 0; v < mesh.countVertices(); ++v)
        vertices.push_back(*mesh.getVertex(v));
    kroSkinTable::Bones bones;
    for (int b = 0; b < mesh.countBones(); ++b)
        bones.push_back(std::make_unique<kroBoneSystem::BoneInfo>(*mesh.getBone(b)));
    kroSkinTable::Elements elements;
    for (int e = 0; e < mesh.countElements(); ++e)
        elements.push_back(std::make_unique<kroBoneSystem::ElementInfo>(*mesh.getElement(e)));
    kroSkinTable table;
    table.build(vertices, bones, elements, seams);

    std::vector<float> expectedPositions;
    std::vector<float> expectedNormals;
    firstBoneRigidScalar(mesh, seams, expectedPositions, expectedNormals);
    // Linear blend moves these vertices elsewhere: the policy is the one skinned with.
    std::vector<float> linearPositions;
    std::vector<float> linearNormals;
    kroSkinScalar(mesh, seams, linearPositions, linearNormals);
    ASSERT_NE(firstDifference(linearPositions, expectedPositions), -1);

    std::string skipped;
    for (int row = 0; row < Sets::kCount; ++row) {
        if (!Sets::runs(row)) {
            skipped += std::string(" ") + Sets::kRows[row].d_name;
            continue;
        }
        const kroSkinTable::Blend blend{FirstBoneRigid::kValues, FirstBoneRigid::frameValues,
                                        &Sets::kRows[row].d_kernels[0]};
        for (int threads : threadCounts) {
            SCOPED_TRACE(::testing::Message()
                         << Sets::kRows[row].d_name << ", " << threads << " threads");
            std::vector<float> positions(expectedPositions.size());
            std::vector<float> normals(expectedNormals.size());
            table.skinWith(bones, blend, positions.data(), normals.data(),
                           std::min(threads, kroSkinTable::threadCap()));
            EXPECT_EQ(firstDifference(positions, expectedPositions), -1) << "position float";
            EXPECT_EQ(firstDifference(normals, expectedNormals), -1) << "normal float";
        }
    }
    if (!skipped.empty())
        std::printf("kernel sets skipped, as this build or machine lacks them:%s\n",
                    skipped.c_str());
}
} // namespace

TEST(kroSkinPolicy, AnotherPolicyGivesItsOwnScalarBitsOnEveryKernelSetAndThreadCount) {
    {
        // A tube skinned step after step, with all its steps' kernels.
        SCOPED_TRACE("preset 2");
        const std::unique_ptr<kroTentacle> pTentacle = kroPresets[1].build(nullptr);
        ASSERT_LT(static_cast<size_t>(pTentacle->countVertices()), kroSkinTable::kRingBlocksFrom);
        twist(*pTentacle);
        expectPolicyBits(*pTentacle, kroSeamsOf(kroPresets[1]), {1, 3});
    }
    {
        // A tube large enough for its blocks of rings, several to a chunk and split among
        // threads.
        kroPreset grown = kroPresets[4];
        grown.d_sides = 96;
        SCOPED_TRACE("preset 5 at 96 sides");
        const std::unique_ptr<kroTentacle> pTentacle = grown.build(nullptr);
        ASSERT_GE(static_cast<size_t>(pTentacle->countVertices()),
                  2 * kroSkinTable::kBlockVertices);
        twist(*pTentacle);
        expectPolicyBits(*pTentacle, kroSeamsOf(grown), {1, 2, 5, kroSkinTable::threadCap()});
    }
    {
        // Any other mesh: a strip of quads and triangles over three bones, whose vertices have
        // their first bone in different places of the chain, one vertex with no weight and
        // one whose weights cancel, and a seam.
        SCOPED_TRACE("a mesh of its own");
        kroTestMesh mesh;
        mesh.holdBindings();
        mesh.addChain({2.0f, 1.5f, 1.0f});
        constexpr std::uint32_t kColumns = 13;
        for (std::uint32_t r = 0; r < 2; ++r) {
            for (std::uint32_t c = 0; c < kColumns; ++c)
                mesh.addVertex(0.4f * static_cast<float>(c) - 2.5f,
                               0.15f * static_cast<float>((c * 5 + r) % 4),
                               1.7f * static_cast<float>(r) + 0.3f * static_cast<float>(c % 3));
        }
        for (std::uint32_t v = 0; v < 2 * kColumns; ++v) {
            if (v == 4)
                continue;
            if (v == 5) {
                mesh.link(0, v, 1.0f);
                mesh.link(2, v, -1.0f);
                continue;
            }
            const int first = static_cast<int>(v % 3);
            mesh.link(first, v, 0.75f);
            if (first < 2)
                mesh.link(first + 1, v, 0.25f + 0.0625f * static_cast<float>(v % 4));
        }
        std::vector<std::uint32_t> strip;
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            strip.push_back(kColumns + c);
            strip.push_back(c);
        }
        mesh.addElement(GL_QUAD_STRIP, {});
        mesh.setElementIndices(0, strip);
        mesh.addElement(GL_TRIANGLES, {0, kColumns + 1, 1, 2, kColumns + 3, kColumns + 2});
        mesh.addSeam(0, kColumns - 1);
        mesh.releaseBindings();
        twist(mesh);
        expectPolicyBits(mesh, {{0, kColumns - 1}}, {1, 3});
    }
}

// A set that is no row of the table, and a blend with no frame values or more than a bone has
// room for, stop the program rather than read past the tables.
TEST(kroSkinPolicyDeathTest, ASetOutsideTheTableOrABlendOfTooManyValuesStopsTheProgram) {
    const auto outside = static_cast<kroSkinTable::Simd>(kroSkinTable::simds().size());
    EXPECT_DEATH(kroSkinTable::simdName(outside), "row < Sets::kCount");
    EXPECT_DEATH(kroSkinTable::useSimd(outside), "row < Sets::kCount");

    kroTestMesh mesh;
    mesh.addChain({1.0f});
    mesh.addVertex(0.0f, 0.0f, 0.5f);
    mesh.link(0, 0, 1.0f);
    kroSkinTable::Bones bones;
    bones.push_back(std::make_unique<kroBoneSystem::BoneInfo>(*mesh.getBone(0)));
    kroSkinTable table;
    table.build({*mesh.getVertex(0)}, bones, {}, {});
    std::vector<float> positions(4);
    std::vector<float> normals(4);
    for (int values : {0, kroSkinTable::kMaxFrameValues + 1}) {
        const kroSkinTable::Blend blend{values, FirstBoneRigid::frameValues,
                                        &Sets::kRows[0].d_kernels[0]};
        EXPECT_DEATH(table.skinWith(bones, blend, positions.data(), normals.data(), 1),
                     "blend.d_values <= kMaxFrameValues")
            << values << " values";
    }
}
