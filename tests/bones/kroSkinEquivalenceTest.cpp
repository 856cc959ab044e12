#include "bench/kroSkinReference.h"
#include "bones/kroBoneSystem.h"
#include "bones/kroSkinTable.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"

#include "tests/bones/kroSkinScalar.h"
#include "tests/bones/kroSkinSetsSkipped.h"
#include "tests/bones/kroTestMesh.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Bent as the demo's wave bends it, or with the given angle.
void wave(kroBoneSystem& mesh, float degrees) {
    for (int b = 1; b < mesh.countBones(); ++b)
        mesh.getBone(b)->d_rotation.set(degrees, 0.0f, 1.0f, 0.0f);
}

std::unique_ptr<kroTentacle> makeWaving(const kroPreset& preset, float degrees) {
    std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
    wave(*pTentacle, degrees);
    return pTentacle;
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

bool sameBits(const kroPoint3D& a, const kroPoint3D& b) {
    return std::memcmp(a.d_array, b.d_array, sizeof a.d_array) == 0;
}

// The index of the first float that differs in its bits, or -1.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<long>(i);
    }
    return -1;
}

// Skins by each method with every kernel set and the given thread counts and expects the scalar
// arithmetic's bits from each.
void expectScalarBits(kroBoneSystem& mesh, const kroSeams& seams,
                      std::initializer_list<int> threadCounts) {
    const kroSkinTable::Simd before = kroSkinTable::simd();
    for (kroSkinMethod method : {kroSkinMethod::kLinearBlend, kroSkinMethod::kDualQuaternion}) {
        std::vector<float> expectedPositions;
        std::vector<float> expectedNormals;
        kroSkinScalar(mesh, seams, expectedPositions, expectedNormals, method);
        mesh.setSkinMethod(method);
        for (kroSkinTable::Simd simd : kroSkinTable::simds()) {
            if (!kroSkinTable::hasSimd(simd))
                continue;
            kroSkinTable::useSimd(simd);
            for (int threads : threadCounts) {
                SCOPED_TRACE(::testing::Message()
                             << kroSkinMethodLabel(method) << ", " << kroSkinTable::simdName(simd)
                             << ", " << threads << " threads");
                mesh.setSkinThreads(threads);
                std::vector<float> positions;
                std::vector<float> normals;
                mesh.skin(positions, normals);
                EXPECT_EQ(firstDifference(positions, expectedPositions), -1) << "position float";
                EXPECT_EQ(firstDifference(normals, expectedNormals), -1) << "normal float";
            }
        }
    }
    kroSkinTable::useSimd(before);
    mesh.setSkinThreads(0);
    mesh.setSkinMethod(kroSkinMethod::kLinearBlend);
}

// A sheet of rows × columns vertices bound to three bones, drawn with every kind of element:
// weights change every few vertices, so that some runs are long and some are single vertices;
// one vertex has no weight, one has weights that cancel, and the sheet's two side columns are
// joined by seams.
struct Sheet {
    static constexpr std::uint32_t kRows = 6;
    static constexpr std::uint32_t kColumns = 23;

    Sheet() {
        mesh.addChain({2.0f, 1.5f, 1.0f});
        for (std::uint32_t r = 0; r < kRows; ++r) {
            for (std::uint32_t c = 0; c < kColumns; ++c)
                mesh.addVertex(0.3f * static_cast<float>(c) - 3.0f,
                               0.1f * static_cast<float>((c * 7 + r * 3) % 5),
                               0.8f * static_cast<float>(r));
        }
        for (std::uint32_t v = 0; v < kRows * kColumns; ++v) {
            if (v == 40)
                continue;
            if (v == 41) {
                mesh.link(0, v, 1.0f);
                mesh.link(2, v, -1.0f);
                continue;
            }
            const float w = 0.25f + 0.125f * static_cast<float>((v / 9) % 4);
            mesh.link(0, v, 1.0f - w);
            if (v % 3 != 0)
                mesh.link(1, v, w);
            if ((v / 11) % 2 == 1)
                mesh.link(2, v, 0.5f * w);
        }
        const auto at = [](std::uint32_t r, std::uint32_t c) { return r * kColumns + c; };
        mesh.addElement(GL_TRIANGLES, {at(0, 0), at(0, 1), at(1, 0), at(1, 1), at(0, 1), at(0, 2)});
        mesh.addElement(GL_TRIANGLE_STRIP,
                        {at(1, 2), at(0, 2), at(1, 3), at(0, 3), at(1, 4), at(0, 4), at(1, 5)});
        mesh.addElement(GL_TRIANGLE_FAN, {at(2, 5), at(1, 4), at(1, 5), at(1, 6), at(2, 6)});
        mesh.addElement(GL_QUADS, {at(2, 0), at(2, 1), at(3, 1), at(3, 0), at(3, 3), at(3, 4),
                                   at(4, 4), at(4, 3)});
        mesh.addElement(GL_QUAD_STRIP,
                        {at(4, 6), at(5, 6), at(4, 7), at(5, 7), at(4, 8), at(5, 8)});
        mesh.addElement(GL_POLYGON, {at(3, 9), at(3, 10), at(4, 11), at(5, 10), at(4, 9)});
        mesh.addElement(GL_LINES, {at(0, 20), at(5, 20)});
        // A long strip across the middle rows, so that faces reach whole vector blocks.
        std::vector<std::uint32_t> strip;
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            strip.push_back(at(3, c));
            strip.push_back(at(2, c));
        }
        mesh.addElement(GL_TRIANGLE_STRIP, {});
        mesh.setElementIndices(mesh.countElements() - 1, strip);
        for (std::uint32_t r = 2; r < 4; ++r) {
            mesh.addSeam(at(r, 0), at(r, kColumns - 1));
            seams.push_back({at(r, 0), at(r, kColumns - 1)});
        }
        twist(mesh);
    }

    kroTestMesh mesh;
    kroSeams seams;
};
} // namespace

// The benchmarks measure skin against the reference, which only counts if both compute the same
// mesh: the same bits but for the normals on the seam.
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
            // The reference leaves the seam unjoined: each of its two vertices sees only the
            // faces on its own side.
            const size_t ringSize = static_cast<size_t>(preset.d_sides) + 1;
            for (size_t v = 0; v < positions.size(); ++v) {
                EXPECT_TRUE(sameBits(positions[v], referencePositions[v])) << "vertex " << v;
                const bool onSeam =
                    v + 1 < positions.size() && (v % ringSize == 0 || v % ringSize == ringSize - 1);
                if (!onSeam) {
                    EXPECT_TRUE(sameBits(normals[v], referenceNormals[v])) << "vertex " << v;
                }
            }
        }
    }
}

// Every kernel set the machine has (with one vertex at a time for the short ranges) and every
// number of threads gives the scalar arithmetic's bits, at rest and posed.
TEST(kroSkin, GivesTheScalarArithmeticBitForBitOnEveryPreset) {
    kroReportSkippedSets();
    for (const kroPreset& preset : kroPresets) {
        for (float degrees : {0.0f, 40.0f}) {
            SCOPED_TRACE(::testing::Message()
                         << preset.vertexCount() << " vertices, " << degrees << " degrees");
            const std::unique_ptr<kroTentacle> pTentacle = makeWaving(preset, degrees);
            expectScalarBits(*pTentacle, kroSeamsOf(preset), {1, 3});
        }
    }
}

TEST(kroSkin, GivesTheScalarArithmeticBitForBitOnGrownMeshesWithAnyNumberOfThreads) {
    kroReportSkippedSets();
    for (int sides : {3, 5, 31, 100, 1024}) {
        kroPreset grown = kroPresets[4];
        grown.d_sides = sides;
        for (bool posed : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << grown.vertexCount() << " vertices, " << (posed ? "posed" : "at rest"));
            const std::unique_ptr<kroTentacle> pTentacle = grown.build(nullptr);
            if (posed)
                twist(*pTentacle);
            expectScalarBits(*pTentacle, kroSeamsOf(grown), {1, 2, 4, 7, 15});
        }
    }
}

TEST(kroSkin, GivesTheScalarArithmeticBitForBitOnAMeshOfEveryElementType) {
    Sheet sheet;
    expectScalarBits(sheet.mesh, sheet.seams, {1, 2, 5});
    wave(sheet.mesh, 0.0f);
    sheet.mesh.getBone(0)->d_rotation = kroQuat();
    expectScalarBits(sheet.mesh, sheet.seams, {1, 2});
}

// The tables follow every change of the bindings: the tentacle's reshaping, a bone added or
// dropped, links edited and announced.
TEST(kroSkin, StaysTheScalarArithmeticAfterEveryChangeOfTheBindings) {
    {
        SCOPED_TRACE("setParameters");
        const std::unique_ptr<kroTentacle> pTentacle = makeWaving(kroPresets[0], 30.0f);
        pTentacle->setParameters(2.0f, 9.0f, 0.4f, 0.3f);
        expectScalarBits(*pTentacle, kroSeamsOf(kroPresets[0]), {1, 2});
    }
    {
        SCOPED_TRACE("dropBone");
        Sheet sheet;
        sheet.mesh.dropBone(1);
        expectScalarBits(sheet.mesh, sheet.seams, {1, 2});
    }
    {
        SCOPED_TRACE("addBone");
        Sheet sheet;
        kroBoneSystem::BoneInfo& added = sheet.mesh.addBone(0.5f);
        added.d_rotation.set(70.0f, 0.0f, 0.0f, 1.0f);
        added.d_links.emplace_back(&added, 3.0f, 50u);
        added.d_links.emplace_back(&added, 1.0f, 51u);
        sheet.mesh.updateBindings();
        expectScalarBits(sheet.mesh, sheet.seams, {1, 2});
    }
    {
        // A tube's seams inside rings are joined ring block by ring block; one across rings
        // makes every seam wait until all the sums are done.
        SCOPED_TRACE("a seam across rings of a tube");
        struct SeamedTentacle : kroTentacle {
            using kroTentacle::kroTentacle;
            void addSeam(std::uint32_t a, std::uint32_t b) {
                d_seams.push_back({a, b});
                updateBindings();
            }
        };
        kroPreset grown = kroPresets[4];
        grown.d_sides = 100;
        SeamedTentacle tentacle(nullptr, grown.d_numBones, grown.d_ringsPerBone, grown.d_tipRings,
                                grown.d_sides, grown.d_baseRadius, grown.d_length,
                                grown.d_boneLengthRatio, grown.d_boneRadiusRatio);
        twist(tentacle);
        const std::uint32_t ringSize = 101;
        kroSeams seams = kroSeamsOf(grown);
        tentacle.addSeam(1, 200 * ringSize + 1);
        seams.push_back({1, 200 * ringSize + 1});
        expectScalarBits(tentacle, seams, {1, 4, 15});
    }
    {
        SCOPED_TRACE("links edited");
        Sheet sheet;
        for (kroBoneSystem::LinkInfo& link : sheet.mesh.getBone(2)->d_links)
            link.d_weight *= 3.0f;
        sheet.mesh.getBone(0)->d_links.pop_back();
        sheet.mesh.updateBindings();
        expectScalarBits(sheet.mesh, sheet.seams, {1, 2});
    }
}

TEST(kroSkin, ThePresetsSkinOnOneThreadAndLargeMeshesOnAsManyAsPay) {
    for (const kroPreset& preset : kroPresets)
        EXPECT_EQ(preset.build(nullptr)->skinThreads(), 1) << preset.vertexCount() << " vertices";
    const int cap = kroSkinTable::threadCap();
    // Sides enough for kVerticesPerThread vertices on every thread the cap allows (a fixed
    // number of sides fell short of it on machines with more than 32 cores).
    kroPreset grown = kroPresets[4];
    const size_t wanted = static_cast<size_t>(cap) * kroSkinTable::kVerticesPerThread;
    const size_t rings =
        static_cast<size_t>(grown.d_numBones * grown.d_ringsPerBone + grown.d_tipRings);
    grown.d_sides = static_cast<int>(wanted / rings + 1);
    ASSERT_GE(static_cast<size_t>(grown.vertexCount()), wanted);
    const std::unique_ptr<kroTentacle> pLarge = grown.build(nullptr);
    EXPECT_EQ(pLarge->skinThreads(), cap);
    grown.d_sides = 64;
    EXPECT_EQ(grown.build(nullptr)->skinThreads(), std::min(cap, 2));
    // Asked for, and capped.
    pLarge->setSkinThreads(1);
    EXPECT_EQ(pLarge->skinThreads(), 1);
    pLarge->setSkinThreads(cap + 5);
    EXPECT_EQ(pLarge->skinThreads(), cap);
}

// Unit normals with a component too small for a normal float, among ordinary ones: the triangle
// (0, t, -L), origin, (1, 0, 0) has the face normal (-0, L, t), and t / L falls between the
// subnormal floats, 3 2^-150 exactly on the midpoint of two of them, where a quotient a hair too
// small rounds to the wrong one.
TEST(kroSkin, GivesTheScalarArithmeticBitForBitForUnitComponentsBelowTheNormalFloats) {
    struct Case {
        float length;
        float small;
    };
    const Case cases[] = {{2.0f, 0x3p-149f},  {1.0f, 0x1p-140f},    {3.0f, 0x1p-130f},
                          {1.0f, 1.0f},       {0x1p20f, 1e-30f},    {5.0f, -0x7p-149f},
                          {1e-3f, 0x1p-149f}, {0x1.8p0f, 0x1p-126f}};
    kroTestMesh mesh;
    mesh.holdBindings();
    std::vector<std::uint32_t> triangles;
    for (const Case& c : cases) {
        const std::uint32_t first = static_cast<std::uint32_t>(mesh.countVertices());
        mesh.addVertex(0.0f, c.small, -c.length);
        mesh.addVertex(0.0f, 0.0f, 0.0f);
        mesh.addVertex(1.0f, 0.0f, 0.0f);
        triangles.insert(triangles.end(), {first, first + 1, first + 2});
    }
    mesh.addElement(GL_TRIANGLES, {});
    mesh.setElementIndices(0, triangles);
    mesh.releaseBindings();
    expectScalarBits(mesh, {}, {1});

    // The tie rounds to the even neighbour, 2^-148.
    std::vector<float> positions;
    std::vector<float> normals;
    mesh.skin(positions, normals);
    EXPECT_EQ(normals[2], 0x1p-148f);
}

// Normals of every direction and size, from faces of random shape and scale: large and tiny
// areas, degenerate faces and vertices that no face reaches.
TEST(kroSkin, GivesTheScalarArithmeticBitForBitForNormalsOfEverySize) {
    kroTestMesh mesh;
    mesh.holdBindings();
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    const float scales[] = {1.0f, 1e-3f, 1e-12f, 1e-20f, 1e6f, 1e15f};
    constexpr std::uint32_t kVertices = 30000;
    for (std::uint32_t v = 0; v < kVertices; ++v) {
        const float scale = scales[(v / 7) % 6];
        float c[3];
        for (float& value : c)
            value = scale * (static_cast<float>(next() % 20001) / 1000.0f - 10.0f);
        if (v % 97 == 0)
            c[v % 3] = 0.0f;
        mesh.addVertex(c[0], c[1], c[2]);
    }
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t t = 0; t < kVertices; ++t) {
        // Three vertices of one scale, most of the time.
        const std::uint32_t base = next() % (kVertices - 40);
        for (int corner = 0; corner < 3; ++corner)
            triangles.push_back(corner == 2 && t % 13 == 0 ? triangles.back() : base + next() % 7);
    }
    mesh.addElement(GL_TRIANGLES, {});
    mesh.setElementIndices(0, triangles);
    mesh.releaseBindings();
    expectScalarBits(mesh, {}, {1, 3});
}
