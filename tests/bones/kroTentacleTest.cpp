/*
 * Builds tentacles from four counts and four shape values and checks the mesh and bones they give
 * without drawing anything. The counts fix the topology: triangle strips between neighbouring
 * rings, a closing fan, and the links that bind vertices to bones. The shape values fix only the
 * rest positions, texture coordinates and bone lengths and radii, which setParameters can
 * recompute afterwards. Vertices are numbered ring by ring from the root, sides + 1 to a ring,
 * with the tip last, and the tests find a vertex by that arithmetic. Expected values are worked
 * out independently in double and compared within a float tolerance, or exactly where nothing may
 * round differently.
 */
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"

#include "tests/bones/kroTriangleList.h"
#include "tests/bones/kroVec3d.h"
#include "tests/support/kroTestMath.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Counts as requested, before any clamping. A test that computes vertex indices from them needs
// values already in range, at least 1, 1, 1 and 3, or its arithmetic no longer matches the mesh.
struct Counts {
    int bones;
    int ringsPerBone;
    int tipRings;
    int sides;
};

// Fields stand in the order that the constructor and setParameters take them. All four are floats,
// so two values swapped in a braced initialiser still compile.
struct Shape {
    float baseRadius;
    float length;
    float boneLengthRatio;
    float boneRadiusRatio;
};

// The tentacle is returned as a temporary, which C++17 constructs directly in the caller's
// variable. Neither a copy nor a move takes place, so tests may compare the addresses held inside
// it, such as d_pParent and a link's d_pBone, with those getBone returns. The texture is null
// because nothing here draws.
kroTentacle makeTentacle(Counts c, Shape s) {
    return kroTentacle(nullptr, c.bones, c.ringsPerBone, c.tipRings, c.sides, s.baseRadius,
                       s.length, s.boneLengthRatio, s.boneRadiusRatio);
}

// Being constexpr, this and shapeOf are evaluated at compile time for the constants below, so
// kroPresets has to stay usable in constant expressions. Changing one of the three presets used
// here also means working out the literal expectations again.
constexpr Counts countsOf(const kroPreset& p) {
    return {p.d_numBones, p.d_ringsPerBone, p.d_tipRings, p.d_sides};
}
constexpr Shape shapeOf(const kroPreset& p) {
    return {p.d_baseRadius, p.d_length, p.d_boneLengthRatio, p.d_boneRadiusRatio};
}

// The hand-worked values below are those of the demo's first, second and fifth presets.
constexpr Counts kFirstCounts = countsOf(kroPresets[0]);
constexpr Shape kFirstShape = shapeOf(kroPresets[0]);
constexpr Counts kSecondCounts = countsOf(kroPresets[1]);
constexpr Shape kSecondShape = shapeOf(kroPresets[1]);
constexpr Counts kFifthCounts = countsOf(kroPresets[4]);
constexpr Shape kFifthShape = shapeOf(kroPresets[4]);

// Returns a reference into the mesh, so the mesh must outlive it. The vertex pointer is
// dereferenced unchecked; callers pass indices below countVertices().
const kroPoint3D& restPosition(const kroBoneSystem& mesh, int vertex) {
    return mesh.getVertex(vertex)->d_position;
}

const kroPoint3D& texCoord(const kroBoneSystem& mesh, int vertex) {
    return mesh.getVertex(vertex)->d_texCoord;
}

// Distance from the z axis, along which the unposed tentacle lies; z is ignored.
double radiusOf(const kroPoint3D& p) {
    return std::hypot(static_cast<double>(p.d_array[0]), static_cast<double>(p.d_array[1]));
}

// Every (bone, weight) that binds the vertex, in chain order.
std::vector<std::vector<std::pair<int, float>>> linksByVertex(const kroBoneSystem& mesh) {
    std::vector<std::vector<std::pair<int, float>>> links(
        static_cast<size_t>(mesh.countVertices()));
    // Bones are visited from the root outwards, so each vertex's list comes out sorted by bone
    // number whatever the order of links inside a bone. Links of weight 0 are kept, and the
    // weights test expects them. The vertex index is not checked here;
    // EachBoneHoldsItsOwnLinksInVertexOrder covers its range.
    for (int b = 0; b < mesh.countBones(); ++b) {
        for (const kroBoneSystem::LinkInfo& link : mesh.getBone(b)->d_links)
            links[link.d_vertexIndex].emplace_back(b, link.d_weight);
    }
    return links;
}
} // namespace

TEST(kroTentacle, TopologyFollowsTheClampedCounts) {
    struct Case {
        Counts counts;
        int bones;
        int vertices;
        int elements;
        size_t stripLength;
        size_t fanLength;
    };
    // With R rings in all, body and cap together, there are R * (sides + 1) + 1 vertices, R - 1
    // strips and one fan. The first preset has 5 * 5 + 2 = 27 rings of 9 vertices: 27 * 9 + 1 =
    // 244 vertices and 26 + 1 = 27 elements. A strip takes two rings, 18 indices; the fan takes
    // the tip and one ring, 10. Counts too small, zero or negative rise to 1 bone, 1 ring, 1 cap
    // ring and 3 sides, giving 2 * 4 + 1 = 9 vertices.
    const Case cases[] = {
        {kFirstCounts, 5, 244, 27, 18, 10},    {kSecondCounts, 2, 100, 11, 18, 10},
        {kFifthCounts, 16, 4472, 263, 34, 18}, {{0, 0, 0, 0}, 1, 9, 2, 8, 5},
        {{-4, -1, -7, 2}, 1, 9, 2, 8, 5},      {{3, 1, 1, 3}, 3, 17, 4, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "counts " << c.counts.bones << ", " << c.counts.ringsPerBone << ", "
                     << c.counts.tipRings << ", " << c.counts.sides);
        const kroTentacle tentacle = makeTentacle(c.counts, kFirstShape);
        EXPECT_EQ(tentacle.countBones(), c.bones);
        EXPECT_EQ(tentacle.countVertices(), c.vertices);
        ASSERT_EQ(tentacle.countElements(), c.elements);
        for (int e = 0; e + 1 < c.elements; ++e) {
            EXPECT_EQ(tentacle.getElement(e)->d_type,
                      static_cast<std::uint32_t>(GL_TRIANGLE_STRIP));
            EXPECT_EQ(tentacle.getElement(e)->d_indices.size(), c.stripLength);
        }
        const kroBoneSystem::ElementInfo& fan = *tentacle.getElement(c.elements - 1);
        EXPECT_EQ(fan.d_type, static_cast<std::uint32_t>(GL_TRIANGLE_FAN));
        EXPECT_EQ(fan.d_indices.size(), c.fanLength);
    }
}

TEST(kroTentacle, SmallestMeshJoinsItsRingsAndClosesTheCapAtTheTip) {
    // One body ring (vertices 0 to 3), one cap ring (4 to 7) and the tip, 8.
    const kroTentacle tentacle = makeTentacle({0, 0, 0, 0}, kFirstShape);
    ASSERT_EQ(tentacle.countElements(), 2);
    // Each pair in the strip names the ring nearer the tip first, then the vertex below it;
    // swapping the two would reverse the winding of every triangle. Vertices 3 and 7 repeat the
    // positions of 0 and 4, so the strip and the fan close without returning to their first ring
    // index.
    EXPECT_EQ(tentacle.getElement(0)->d_indices,
              (std::vector<std::uint32_t>{4, 0, 5, 1, 6, 2, 7, 3}));
    EXPECT_EQ(tentacle.getElement(1)->d_indices, (std::vector<std::uint32_t>{8, 4, 5, 6, 7}));
}

// With back-face culling only counter-clockwise triangles are drawn, so every triangle must be
// counter-clockwise seen from outside: its normal points away from the axis along the body and
// away from the cap's centre on the cap.
TEST(kroTentacle, EveryTriangleFacesOutward) {
    // The last entry is no preset: an odd number of sides, strong taper and unequal bones. Its
    // counts must already be in range, because the expected number of triangles below uses them
    // unclamped.
    const std::pair<Counts, Shape> presets[] = {
        {kFirstCounts, kFirstShape},
        {kSecondCounts, kSecondShape},
        {kFifthCounts, kFifthShape},
        {{3, 2, 3, 5}, {2.0f, 9.0f, 0.3f, 0.5f}},
    };
    for (const auto& [counts, shape] : presets) {
        SCOPED_TRACE(::testing::Message()
                     << counts.bones << " bones, " << counts.sides << " sides");
        const kroTentacle tentacle = makeTentacle(counts, shape);
        const std::vector<kroTriangle> triangles = trianglesOf(tentacle);
        int faced = 0;
        for (const kroTriangle& t : triangles) {
            const kroVec3d a = kroVec3d::of(restPosition(tentacle, static_cast<int>(t[0])));
            const kroVec3d b = kroVec3d::of(restPosition(tentacle, static_cast<int>(t[1])));
            const kroVec3d c = kroVec3d::of(restPosition(tentacle, static_cast<int>(t[2])));
            const kroVec3d normal = (b - a).cross(c - a);
            if (normal.length() < 1e-9)
                continue; // degenerate, e.g. the seam
            const kroVec3d centroid = (a + b + c) * (1.0 / 3.0);
            // The reference point lies on the axis. Along the body it is level with the centroid,
            // so the difference points straight outward; past z = length it stays at the cap's
            // centre, so the difference runs along the cap's radius.
            const kroVec3d inside{0.0, 0.0,
                                  std::fmin(centroid.z, static_cast<double>(shape.length))};
            EXPECT_GT(normal.dot(centroid - inside), 0.0)
                << "triangle " << t[0] << ", " << t[1] << ", " << t[2];
            ++faced;
        }
        // Every side of every ring gap forms two triangles, and the cap fan one per side.
        const int ringGaps = counts.bones * counts.ringsPerBone + counts.tipRings - 1;
        // Guards against the skip above hiding real triangles: a mesh full of degenerate ones
        // would otherwise pass. For 3 bones of 2 rings, 3 cap rings and 5 sides there are 6 + 3 -
        // 1 = 8 gaps, so 8 * 2 * 5 + 5 = 85 triangles.
        EXPECT_EQ(faced, ringGaps * 2 * counts.sides + counts.sides);
    }
}

TEST(kroTentacle, LinksCarryQuadraticBSplineWeights) {
    const kroTentacle tentacle = makeTentacle(kFirstCounts, kFirstShape);
    const auto links = linksByVertex(tentacle);
    const int ringSize = kFirstCounts.sides + 1;

    // Hand-worked basis values at t = k / 5: (1 - t)²/2, 1/2 + t - t², t²/2.
    struct Case {
        int bone;
        int ring;
        std::vector<std::pair<int, float>> expected;
    };
    // The three basis values belong to the previous bone, the ring's own bone and the next one. At
    // an end of the chain the missing neighbour's share is dropped and the rest is not scaled up:
    // bone 0, ring 3 has t = 0.6 and values 0.08, 0.74 and 0.18, of which 0.74 and 0.18 remain,
    // summing to 0.92. A weight of 0, as at t = 0 for the next bone, still makes a link.
    const Case cases[] = {
        {0, 0, {{0, 0.5f}, {1, 0.0f}}},
        {0, 3, {{0, 0.74f}, {1, 0.18f}}},
        {2, 1, {{1, 0.32f}, {2, 0.66f}, {3, 0.02f}}},
        {3, 0, {{2, 0.5f}, {3, 0.5f}, {4, 0.0f}}},
        {4, 4, {{3, 0.02f}, {4, 0.66f}}},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < ringSize; ++s) {
            const int vertex = (c.bone * kFirstCounts.ringsPerBone + c.ring) * ringSize + s;
            SCOPED_TRACE(::testing::Message()
                         << "bone " << c.bone << " ring " << c.ring << " side " << s);
            const auto& got = links[static_cast<size_t>(vertex)];
            ASSERT_EQ(got.size(), c.expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].first, c.expected[i].first);
                EXPECT_NEAR(got[i].second, c.expected[i].second, kFloatTolerance);
            }
        }
    }

    // The cap rings and the tip follow the last bone alone.
    const int firstCapVertex = 5 * 5 * ringSize;
    for (int v = firstCapVertex; v < tentacle.countVertices(); ++v) {
        ASSERT_EQ(links[static_cast<size_t>(v)].size(), 1u) << "vertex " << v;
        EXPECT_EQ(links[static_cast<size_t>(v)][0], std::make_pair(4, 1.0f)) << "vertex " << v;
    }
}

TEST(kroTentacle, EachBoneHoldsItsOwnLinksInVertexOrder) {
    const kroTentacle tentacle = makeTentacle(kFirstCounts, kFirstShape);
    // Counts links over all bones, so a missing or doubled link shows even when each bone's own
    // list is in order. The expected sum is 45 body vertices per bone times 13, plus 19 for the
    // cap and tip, which makes 604.
    size_t total = 0;
    for (int b = 0; b < tentacle.countBones(); ++b) {
        const kroBoneSystem::BoneInfo* pBone = tentacle.getBone(b);
        for (size_t i = 0; i < pBone->d_links.size(); ++i) {
            EXPECT_EQ(pBone->d_links[i].d_pBone, pBone);
            ASSERT_LT(pBone->d_links[i].d_vertexIndex,
                      static_cast<std::uint32_t>(tentacle.countVertices()));
            if (i > 0) {
                EXPECT_LT(pBone->d_links[i - 1].d_vertexIndex, pBone->d_links[i].d_vertexIndex);
            }
        }
        total += pBone->d_links.size();
    }
    // Body vertices of the two end bones have two links, the others three; cap and tip one.
    EXPECT_EQ(total, 9u * 5 * (2 + 3 + 3 + 3 + 2) + 2 * 9 + 1);
}

TEST(kroTentacle, StartsAsAnUnposedChainDrawnTexturedWithBothDisplayFlagsOff) {
    const kroTentacle tentacle = makeTentacle(kFirstCounts, kFirstShape);
    for (int b = 0; b < tentacle.countBones(); ++b) {
        const kroBoneSystem::BoneInfo* pBone = tentacle.getBone(b);
        // For bone 0 this asks for getBone(-1), so the test also relies on that index being
        // accepted and giving the same value as the root's parent.
        EXPECT_EQ(pBone->d_pParent, tentacle.getBone(b - 1)) << "bone " << b;
        EXPECT_QUAT_NEAR(pBone->d_rotation, kroQuat(), 0.0f);
    }
    EXPECT_TRUE(tentacle.getTextured());
    EXPECT_FALSE(tentacle.getShowWireframe());
    EXPECT_FALSE(tentacle.getShowBonesAsLines());
}

TEST(kroTentacle, FirstPresetRestShape) {
    const kroTentacle tentacle = makeTentacle(kFirstCounts, kFirstShape);
    const float tolerance = 20 * kFloatTolerance; // coordinates up to 20

    // A geometric chain of lengths with ratio 0.7 summing to 20, each bone starting where the
    // one before ends; radius 0.6 times the one before.
    const double firstLength = 6.0 / (1.0 - std::pow(0.7, 5));
    EXPECT_NEAR(firstLength, 7.2121, 1e-4);
    double z = 0.0;
    for (int b = 0; b < 5; ++b) {
        SCOPED_TRACE(::testing::Message() << "bone " << b);
        const kroBoneSystem::BoneInfo& bone = *tentacle.getBone(b);
        const double length = firstLength * std::pow(0.7, b);
        EXPECT_NEAR(bone.d_length, length, tolerance);
        EXPECT_NEAR(bone.d_radius, std::pow(0.6, b), kFloatTolerance);
        EXPECT_VEC_NEAR(bone.d_start, kroPoint3D(0.0f, 0.0f, static_cast<float>(z)), tolerance);
        z += length;
        EXPECT_VEC_NEAR(bone.d_end, kroPoint3D(0.0f, 0.0f, static_cast<float>(z)), tolerance);
    }
    EXPECT_NEAR(z, 20.0, 1e-9);

    // Rings of bone 0 evenly spaced by the first bone's length times the first texture step;
    // every ring 0.6^(1/5) times as wide as the one before; texture t advancing by that step
    // shrinking by 0.7^(1/25) per ring.
    const double kappa = std::pow(0.7, 1.0 / 25.0);
    // The first of five texture steps that shrink by the factor kappa and sum to 1, here about
    // 0.206. Positions use this first step for every ring of the bone, so z grows evenly by about
    // 1.484 while t grows by ever smaller amounts. The two are therefore not proportional, and
    // five spacings, 7.42, would pass the bone's end at 7.21.
    const double step = (1.0 - kappa) / (1.0 - std::pow(kappa, 5));
    const double spacing = firstLength * step;
    EXPECT_NEAR(spacing, 1.48, 0.005);
    double t = 0.0;
    for (int k = 0; k < 5; ++k) {
        for (int s = 0; s <= 8; ++s) {
            SCOPED_TRACE(::testing::Message() << "ring " << k << " side " << s);
            const int vertex = k * 9 + s;
            const kroPoint3D& p = restPosition(tentacle, vertex);
            const double radius = std::pow(0.6, k / 5.0);
            const double angle = 2.0 * kPi * s / 8.0;
            EXPECT_VEC_NEAR(p,
                            kroPoint3D(static_cast<float>(radius * std::cos(angle)),
                                       static_cast<float>(radius * std::sin(angle)),
                                       static_cast<float>(k * spacing)),
                            tolerance);
            EXPECT_VEC_NEAR(texCoord(tentacle, vertex),
                            kroPoint3D(s / 8.0f, static_cast<float>(t), 0.0f), kFloatTolerance);
        }
        // Advanced only after the ring has been checked, so ring k is compared with the sum of the
        // k steps before it, and ring 0 with 0.
        t += step * std::pow(kappa, k);
    }
    EXPECT_NEAR(t, 1.0, kFloatTolerance);

    // The texture repeats once per bone: t starts at j on bone j.
    for (int b = 1; b < 5; ++b)
        EXPECT_NEAR(texCoord(tentacle, b * 5 * 9).d_array[1], b, kFloatTolerance) << "bone " << b;

    // The cap of radius 0.6^5 sits on the end of the chain; its second ring at 45 degrees.
    const double capRadius = std::pow(0.6, 5);
    // A ring number counted from the root, not a vertex index: 25 body rings come first, so this
    // is the cap's first ring, at 0 degrees, and its vertices start at 25 * 9 = 225.
    const int capRing = 5 * 5;
    for (int s = 0; s <= 8; ++s) {
        const double angle = 2.0 * kPi * s / 8.0;
        const double ringRadius = capRadius * std::cos(kPi / 4);
        EXPECT_VEC_NEAR(restPosition(tentacle, (capRing + 1) * 9 + s),
                        kroPoint3D(static_cast<float>(ringRadius * std::cos(angle)),
                                   static_cast<float>(ringRadius * std::sin(angle)),
                                   static_cast<float>(20.0 + capRadius * std::sin(kPi / 4))),
                        tolerance);
        EXPECT_NEAR(radiusOf(restPosition(tentacle, capRing * 9 + s)), capRadius, kFloatTolerance);
        // On the cap t goes on from 5, the number of bones, by 0.35 per cap ring, so two steps
        // bring it to 5.7 at the tip.
        EXPECT_NEAR(texCoord(tentacle, (capRing + 1) * 9 + s).d_array[1], 5.35, kFloatTolerance);
    }
    const int tip = tentacle.countVertices() - 1;
    EXPECT_VEC_NEAR(restPosition(tentacle, tip),
                    kroPoint3D(0.0f, 0.0f, static_cast<float>(20.0 + capRadius)), tolerance);
    EXPECT_VEC_NEAR(texCoord(tentacle, tip), kroPoint3D(0.5f, 5.7f, 0.0f), kFloatTolerance);
}

TEST(kroTentacle, SecondPresetRestShape) {
    const kroTentacle tentacle = makeTentacle(kSecondCounts, kSecondShape);
    const float tolerance = 20 * kFloatTolerance;
    for (int b = 0; b < 2; ++b) {
        EXPECT_NEAR(tentacle.getBone(b)->d_length, 10.0f, tolerance);
        EXPECT_NEAR(tentacle.getBone(b)->d_radius, 3.0f, kFloatTolerance);
    }
    const double ringZ[] = {0.0, 10.0 / 3, 20.0 / 3, 10.0, 40.0 / 3, 50.0 / 3};
    for (int r = 0; r < 6; ++r) {
        for (int s = 0; s <= 8; ++s) {
            const kroPoint3D& p = restPosition(tentacle, r * 9 + s);
            EXPECT_NEAR(p.d_array[2], ringZ[r], tolerance) << "ring " << r;
            EXPECT_NEAR(radiusOf(p), 3.0, kFloatTolerance) << "ring " << r;
            EXPECT_NEAR(texCoord(tentacle, r * 9 + s).d_array[1], r / 3.0, kFloatTolerance);
        }
    }
    // Five cap rings divide the quarter circle into steps of 90 / 5 = 18 degrees. No ring reaches
    // 90, where its radius would be 0; the single tip vertex stands there instead. Ring 3, at 54
    // degrees, has radius 3 * cos 54 = 1.76 and z = 20 + 3 * sin 54 = 22.43.
    const double capDegrees[] = {0.0, 18.0, 36.0, 54.0, 72.0};
    for (int i = 0; i < 5; ++i) {
        const double phi = capDegrees[i] * kPi / 180.0;
        for (int s = 0; s <= 8; ++s) {
            const int vertex = (6 + i) * 9 + s;
            const kroPoint3D& p = restPosition(tentacle, vertex);
            EXPECT_NEAR(p.d_array[2], 20.0 + 3.0 * std::sin(phi), tolerance) << "cap ring " << i;
            EXPECT_NEAR(radiusOf(p), 3.0 * std::cos(phi), kFloatTolerance) << "cap ring " << i;
            EXPECT_NEAR(texCoord(tentacle, vertex).d_array[1], 2.0 + i / 5.0, kFloatTolerance);
        }
    }
    const int tip = tentacle.countVertices() - 1;
    EXPECT_VEC_NEAR(restPosition(tentacle, tip), kroPoint3D(0.0f, 0.0f, 23.0f), tolerance);
    EXPECT_VEC_NEAR(texCoord(tentacle, tip), kroPoint3D(0.5f, 3.0f, 0.0f), kFloatTolerance);
}

TEST(kroTentacle, RingSeamCoincidesInPositionButNotInTextureCoordinate) {
    const kroTentacle tentacle = makeTentacle(kFirstCounts, kFirstShape);
    const int rings = 5 * 5 + 2;
    for (int g = 0; g < rings; ++g) {
        // The ring's last vertex repeats its first so that s can end at 1. With one shared vertex,
        // the last side would run from s = 7/8 back to 0 and squeeze nearly the whole texture into
        // it, mirrored. Positions are compared with a tolerance because the sine of a full turn is
        // not exactly 0 in floating point.
        EXPECT_VEC_NEAR(restPosition(tentacle, g * 9), restPosition(tentacle, g * 9 + 8),
                        kFloatTolerance)
            << "ring " << g;
        EXPECT_EQ(texCoord(tentacle, g * 9).d_array[0], 0.0f);
        EXPECT_EQ(texCoord(tentacle, g * 9 + 8).d_array[0], 1.0f);
    }
}

TEST(kroTentacle, ShapeValuesAreClampedToTheirRanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Shape given;
        Shape stored;
    };
    // Radius and length have only a lower bound of 0, while both ratios are held between 0 and 1.
    // NaN must become 0, which needs care in the clamping: NaN fails every ordered comparison, so
    // std::clamp, for one, would hand it through.
    const Case cases[] = {
        {{-1.0f, -5.0f, 2.0f, -3.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {{2.5f, 30.0f, 0.25f, 1.5f}, {2.5f, 30.0f, 0.25f, 1.0f}},
        {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{nan, nan, nan, nan}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Through the constructor and through setParameters alike.
        kroTentacle built = makeTentacle(kFirstCounts, c.given);
        kroTentacle reshaped = makeTentacle(kFirstCounts, kFirstShape);
        reshaped.setParameters(c.given.baseRadius, c.given.length, c.given.boneLengthRatio,
                               c.given.boneRadiusRatio);
        for (const kroTentacle* pTentacle : {&built, &reshaped}) {
            EXPECT_EQ(pTentacle->baseRadius(), c.stored.baseRadius);
            EXPECT_EQ(pTentacle->length(), c.stored.length);
            EXPECT_EQ(pTentacle->boneLengthRatio(), c.stored.boneLengthRatio);
            EXPECT_EQ(pTentacle->boneRadiusRatio(), c.stored.boneRadiusRatio);
        }
    }
}

TEST(kroTentacle, NoRadiusAndNoLengthCollapseEverythingToTheOrigin) {
    kroTentacle tentacle = makeTentacle(kFirstCounts, kFirstShape);
    // These clamp to radius 0, length 0, length ratio 1 and radius ratio 0. The comparisons have
    // no tolerance, so a NaN or any leftover of the earlier shape fails, also on the cap, whose
    // radius must vanish too.
    tentacle.setParameters(-1.0f, -5.0f, 2.0f, -3.0f);
    for (int v = 0; v < tentacle.countVertices(); ++v)
        EXPECT_VEC_NEAR(restPosition(tentacle, v), kroPoint3D(), 0.0f) << "vertex " << v;
    for (int b = 0; b < tentacle.countBones(); ++b) {
        EXPECT_EQ(tentacle.getBone(b)->d_length, 0.0f);
        EXPECT_VEC_NEAR(tentacle.getBone(b)->d_end, kroPoint3D(), 0.0f);
    }
}

TEST(kroTentacle, ZeroLengthRatioGivesTheWholeLengthToTheFirstBone) {
    // With 3 sides a ring has 4 vertices, hence the index k * 4 below. The length ratio per ring
    // is 0 as well, so the first texture step is (1 - 0) / (1 - 0) = 1 and the spacing 8 * 1; ring
    // 3 lies at z = 24 although the bone ends at 8.
    const kroTentacle tentacle = makeTentacle({3, 4, 1, 3}, {1.0f, 8.0f, 0.0f, 1.0f});
    EXPECT_NEAR(tentacle.getBone(0)->d_length, 8.0f, kFloatTolerance);
    EXPECT_EQ(tentacle.getBone(1)->d_length, 0.0f);
    EXPECT_EQ(tentacle.getBone(2)->d_length, 0.0f);
    // The ring step is then the whole bone, so the rings of bone 0 reach far past its end.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(restPosition(tentacle, k * 4).d_array[2], 8.0f * k, 8 * kFloatTolerance)
            << "ring " << k;
}

TEST(kroTentacle, RestShapeDependsOnlyOnTheLastParameters) {
    const Shape other{2.0f, 7.0f, 0.4f, 0.2f};
    const kroTentacle fresh = makeTentacle(kFirstCounts, kFirstShape);
    kroTentacle reshaped = makeTentacle(kFirstCounts, other);
    // Kept to show that reshaping does not move the vertex storage, so pointers from getVertex
    // stay usable across setParameters.
    const kroBoneSystem::VertInfo* pFirstVertex = reshaped.getVertex(0);
    reshaped.setParameters(kFirstShape.baseRadius, kFirstShape.length, kFirstShape.boneLengthRatio,
                           kFirstShape.boneRadiusRatio);
    // The repeated call catches a computation that builds on the current state, for instance by
    // scaling the stored vertices, instead of starting from the parameters. The comparisons below
    // allow no difference at all, so both routes must perform the same float arithmetic.
    reshaped.setParameters(kFirstShape.baseRadius, kFirstShape.length, kFirstShape.boneLengthRatio,
                           kFirstShape.boneRadiusRatio);
    EXPECT_EQ(reshaped.getVertex(0), pFirstVertex) << "vertices rewritten in place";
    for (int v = 0; v < fresh.countVertices(); ++v) {
        EXPECT_VEC_NEAR(restPosition(reshaped, v), restPosition(fresh, v), 0.0f) << v;
        EXPECT_VEC_NEAR(texCoord(reshaped, v), texCoord(fresh, v), 0.0f) << v;
    }
    for (int b = 0; b < fresh.countBones(); ++b) {
        EXPECT_EQ(reshaped.getBone(b)->d_length, fresh.getBone(b)->d_length);
        EXPECT_EQ(reshaped.getBone(b)->d_radius, fresh.getBone(b)->d_radius);
        EXPECT_VEC_NEAR(reshaped.getBone(b)->d_start, fresh.getBone(b)->d_start, 0.0f);
        EXPECT_VEC_NEAR(reshaped.getBone(b)->d_end, fresh.getBone(b)->d_end, 0.0f);
    }
}

TEST(kroTentacle, SingleBoneBindsEveryVertexToItAlone) {
    const kroTentacle tentacle = makeTentacle({1, 4, 2, 5}, kFirstShape);
    const auto links = linksByVertex(tentacle);
    for (int v = 0; v < tentacle.countVertices(); ++v) {
        ASSERT_EQ(links[static_cast<size_t>(v)].size(), 1u) << "vertex " << v;
        EXPECT_EQ(links[static_cast<size_t>(v)][0].first, 0);
        // Both neighbours are missing here, so a body vertex keeps only the middle basis value,
        // 1/2 + t - t². For 4 rings that is 0.5, 0.6875, 0.75 and 0.6875, never 0; with a weight
        // of 0 the vertex would have no bone to follow.
        EXPECT_GT(links[static_cast<size_t>(v)][0].second, 0.0f);
    }
}

// Just below 1 the per-ring texture ratio rounds to exactly 1 in float; the tentacle must still
// be the one of ratio 1 to within float precision, not NaN.
TEST(kroTentacle, LengthRatioJustBelowOneGivesTheEvenlySpacedShape) {
    for (const Counts counts : {kFirstCounts, kFifthCounts}) {
        // The second ratio is the largest float below 1. Spread over the 25 body rings of the
        // first preset, the first two differ from 1 by less than a float can hold, so (1 - kappa)
        // / (1 - kappa^n) would become 0 / 0. The third, about 3e-7 below 1 per ring, stays
        // distinct there but leaves few significant digits in the differences. A NaN fails
        // EXPECT_NEAR too, since its comparison is false.
        for (float ratio : {0.9999999f, 0.99999994f, 0.9999925f}) {
            SCOPED_TRACE(::testing::Message() << counts.bones << " bones, ratio " << ratio);
            const kroTentacle nearly = makeTentacle(counts, {1.0f, 20.0f, ratio, 0.9f});
            const kroTentacle even = makeTentacle(counts, {1.0f, 20.0f, 1.0f, 0.9f});
            for (int v = 0; v < nearly.countVertices(); ++v) {
                EXPECT_VEC_NEAR(restPosition(nearly, v), restPosition(even, v), 1e-3f)
                    << "vertex " << v;
                EXPECT_NEAR(texCoord(nearly, v).d_array[1], texCoord(even, v).d_array[1], 1e-3f)
                    << "vertex " << v;
            }
        }
    }
}

TEST(kroTentacleDeathTest, ReshapingAfterDropBoneStopsTheProgram) {
    kroTentacle tentacle = makeTentacle(kFirstCounts, kFirstShape);
    tentacle.dropBone(4);
    // The statement runs in a child process, so the program's end there does not stop the other
    // tests and the tentacle here stays as it was. The text is matched as a pattern against what
    // the child writes to stderr, so rewording the message breaks this test.
    EXPECT_DEATH(tentacle.setParameters(1.0f, 10.0f, 0.5f, 0.5f),
                 "cannot be reshaped after dropBone");
}
