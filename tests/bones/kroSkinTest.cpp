/*
 * Checks skinning against expected values worked out independently in double precision, first for
 * positions and normals, then for choosing the kernel set. Most skinning tests build a tentacle
 * from a preset or a small kroTestMesh, turn some bones, run the mesh through skinOf and compare
 * each vertex with a formula. The helper pose hands the same rotations to the mesh and to a list
 * of matrices, blendOf turns that list into expected positions, and normalsOf takes the skinned
 * positions, so that normals are judged apart from position errors. The kernel set is state shared
 * by the whole process, so the test that switches it puts the earlier choice back.
 */
#include "bones/kroBoneSystem.h"
#include "bones/kroSkinTable.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"

#include "tests/bones/kroSkinScalar.h"
#include "tests/bones/kroTestMesh.h"
#include "tests/bones/kroTriangleList.h"
#include "tests/bones/kroVec3d.h"
#include "tests/support/kroTestMath.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {
// Used for the exact sine and cosine of a 30 degree turn, written as kPi / 6.
constexpr double kPi = 3.14159265358979323846;

// Skinned coordinates are up to about 20 from the origin.
constexpr float kPositionTolerance = 20 * kFloatTolerance;

// The two arrays run in parallel: entry v of each belongs to vertex v of the mesh that was
// skinned.
struct Skinned {
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
};

// Each call fills fresh vectors, so a test can keep the result of one pose while it turns bones
// and skins the same mesh again.
Skinned skinOf(const kroBoneSystem& mesh) {
    Skinned out;
    mesh.skin(out.positions, out.normals);
    return out;
}

// Σ (w / W) (p_b + R_b (x - s_b)) in double precision: R_b turns by every bone up to b, the
// root's rotation applied first; p_b is where bone b starts in the posed chain.
std::vector<kroVec3d> blendOf(const kroBoneSystem& mesh, const std::vector<kroMat3d>& rotations) {
    // Both lists are indexed by bone and filled in chain order, because a bone's rotation and
    // start depend on all the bones before it.
    std::vector<kroMat3d> accumulated;
    std::vector<kroVec3d> posedStart;
    // The walk needs a default kroMat3d to be the identity and a default kroVec3d to be zero: the
    // root starts at the origin with nothing turned yet.
    kroMat3d r;
    kroVec3d p;
    for (int b = 0; b < mesh.countBones(); ++b) {
        // The new rotation goes on the left, so a vector meets the root's rotation first. Swapping
        // the factors would give another pose as soon as two bones turn about different axes.
        r = rotations[static_cast<size_t>(b)] * r;
        accumulated.push_back(r);
        // The start is stored before p moves on, since p at this point is the end of the previous
        // bone. With two unturned bones of length 2 the starts are (0, 0, 0) and (0, 0, 2).
        posedStart.push_back(p);
        // A bone lies along its own Z axis, so its end is its length along the turned Z. This must
        // use r after this bone's rotation has been put in.
        p += r * kroVec3d{0.0, 0.0, mesh.getBone(b)->d_length};
    }
    const size_t count = static_cast<size_t>(mesh.countVertices());
    std::vector<double> weightSum(count, 0.0);
    std::vector<kroVec3d> sum(count);
    for (int b = 0; b < mesh.countBones(); ++b) {
        const kroBoneSystem::BoneInfo& bone = *mesh.getBone(b);
        for (const kroBoneSystem::LinkInfo& link : bone.d_links) {
            const kroVec3d x =
                kroVec3d::of(mesh.getVertex(static_cast<int>(link.d_vertexIndex))->d_position);
            // The vertex is taken relative to the bone's rest start, turned there, and set down at
            // the posed start. At rest the two starts agree and the vertex comes back to where it
            // was.
            const kroVec3d moved =
                posedStart[static_cast<size_t>(b)] +
                accumulated[static_cast<size_t>(b)] * (x - kroVec3d::of(bone.d_start));
            sum[link.d_vertexIndex] += moved * link.d_weight;
            weightSum[link.d_vertexIndex] += link.d_weight;
        }
    }
    // Dividing once at the end gives the same blend as dividing each weight. The weights of every
    // vertex must have a sum other than zero here, as there is no branch for vertices without
    // weight; those have a test of their own.
    for (size_t v = 0; v < count; ++v)
        sum[v] = sum[v] * (1.0 / weightSum[v]);
    return sum;
}

// Area-weighted smooth normals of the triangles GL draws, in double precision; both vertices of
// a seam get the faces of both.
std::vector<kroVec3d> normalsOf(const kroBoneSystem& mesh, const std::vector<kroPoint3D>& positions,
                                const kroSeams& seams) {
    // Like the position sums, these start from default vectors, which have to be zero for the
    // additions below to hold.
    std::vector<kroVec3d> normals(positions.size());
    for (const kroTriangle& t : trianglesOf(mesh)) {
        const kroVec3d a = kroVec3d::of(positions[t[0]]);
        const kroVec3d b = kroVec3d::of(positions[t[1]]);
        const kroVec3d c = kroVec3d::of(positions[t[2]]);
        // The cross product is as long as twice the triangle's area, so adding it without
        // normalising gives large faces more say. A right triangle with legs 2 and 3 adds a vector
        // of length 6, one with legs 1 and 1 a vector of length 1.
        const kroVec3d n = (b - a).cross(c - a);
        for (std::uint32_t v : t)
            normals[v] += n;
    }
    // Seams are joined while the vectors still carry their area weights. Joining after the
    // normalisation would count both sides equally, whatever the size of their faces.
    for (const std::array<std::uint32_t, 2>& seam : seams) {
        // The sum is taken before either side is written; adding into one side and then the other
        // would count the first side's faces twice.
        const kroVec3d sum = normals[seam[0]] + normals[seam[1]];
        normals[seam[0]] = sum;
        normals[seam[1]] = sum;
    }
    for (kroVec3d& n : normals)
        n = n.unit();
    return normals;
}

// Rotations of different axes and sizes, so that no two bones commute.
void pose(kroBoneSystem& mesh, std::vector<kroMat3d>& rotations) {
    // The axes repeat every five bones and the angles every four, running 15, 22, 29, 36 degrees.
    // Bone 4 thus takes the last axis with 15 degrees again, and bone 5 the first axis with 22.
    const kroVec3d axes[] = {{1, 0, 0}, {0, 1, 0}, {1, 2, -1}, {0, -1, 3}, {2, 0, 1}};
    for (int b = 0; b < mesh.countBones(); ++b) {
        const kroVec3d axis = axes[b % 5];
        const float degrees = 15.0f + 7.0f * static_cast<float>(b % 4);
        mesh.getBone(b)->d_rotation.set(degrees, static_cast<float>(axis.x),
                                        static_cast<float>(axis.y), static_cast<float>(axis.z));
        // The list must be empty on entry, because blendOf reads entry b as the rotation of bone
        // b.
        rotations.push_back(kroMat3d::rotation(degrees, axis));
    }
}
} // namespace

// Exact equality is possible because a displacement is blended, not a position: as kroSkinScalar
// writes it, a link adds (turned - l) + moved times its factor, and that is exactly zero when the
// bone neither turns nor shifts. Summing weighted positions instead could round the last bit away.
TEST(kroSkin, RestPoseGivesTheRestPositionsBitForBit) {
    for (const kroPreset& preset : kroPresets) {
        SCOPED_TRACE(::testing::Message()
                     << preset.d_numBones << " bones, " << preset.d_sides << " sides");
        const std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
        const kroTentacle& tentacle = *pTentacle;
        const Skinned skinned = skinOf(tentacle);
        // An ASSERT, since the loop below indexes the positions by vertex and would read past the
        // end of a shorter result.
        ASSERT_EQ(skinned.positions.size(), static_cast<size_t>(tentacle.countVertices()));
        for (int v = 0; v < tentacle.countVertices(); ++v) {
            const kroPoint3D& rest = tentacle.getVertex(v)->d_position;
            const kroPoint3D& got = skinned.positions[static_cast<size_t>(v)];
            // == rather than a bit pattern: -0 + 0 gives +0, and that is the same position.
            EXPECT_TRUE(got.d_array[0] == rest.d_array[0] && got.d_array[1] == rest.d_array[1] &&
                        got.d_array[2] == rest.d_array[2] && got.d_array[3] == 1.0f)
                << "vertex " << v;
        }
    }
}

TEST(kroSkin, RestNormalsPointAwayFromTheAxisAndAlongZAtTheTip) {
    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[0].build(nullptr);
    const kroTentacle& tentacle = *pTentacle;
    const Skinned skinned = skinOf(tentacle);
    // Rings of nine vertices, 25 of them, make 225 body vertices. Of the 244 in this mesh the
    // other 19 are left out of the loop: two more rings and the tip itself, which is the last
    // vertex.
    const int bodyVertices = 5 * 5 * 9;
    for (int v = 0; v < bodyVertices; ++v) {
        const kroPoint3D& n = skinned.normals[static_cast<size_t>(v)];
        const kroVec3d radial = kroVec3d{tentacle.getVertex(v)->d_position.d_array[0],
                                         tentacle.getVertex(v)->d_position.d_array[1], 0.0}
                                    .unit();
        EXPECT_NEAR(kroVec3d::of(n).length(), 1.0, kFloatTolerance) << "vertex " << v;
        // Mostly outward, tilted a little towards +Z where the tube narrows.
        EXPECT_GT(kroVec3d::of(n).dot(radial), 0.9) << "vertex " << v;
        EXPECT_GE(n.d_array[2], 0.0f) << "vertex " << v;
        EXPECT_EQ(n.d_array[3], 1.0f);
    }
    // The tip is on the axis and has no radial direction, so its normal is compared with +Z
    // instead.
    EXPECT_VEC_NEAR(skinned.normals.back(), kroPoint3D(0.0f, 0.0f, 1.0f), kFloatTolerance);
}

// Every bone takes on the root's rotation R, and each posed start is R times the rest start. So p
// + R (x - s) comes to R x for every bone, and the result does not depend on how a vertex's
// weights are shared out.
TEST(kroSkin, TurningTheRootTurnsTheWholeMeshRigidlyAboutTheOrigin) {
    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[0].build(nullptr);
    kroTentacle& tentacle = *pTentacle;
    // Taken before the root is turned, as the rest positions and normals are the input of the
    // expected rotation.
    const Skinned rest = skinOf(tentacle);
    tentacle.getBone(0)->d_rotation.set(50.0f, 1.0f, 2.0f, 3.0f);
    const kroMat3d r = kroMat3d::rotation(50.0, {1, 2, 3});
    const Skinned turned = skinOf(tentacle);
    for (size_t v = 0; v < rest.positions.size(); ++v) {
        EXPECT_VEC_NEAR(turned.positions[v], (r * kroVec3d::of(rest.positions[v])).toPoint(),
                        kPositionTolerance)
            << "vertex " << v;
        // Normals have length 1 while positions reach about 20, so their tolerance is half that of
        // the positions.
        EXPECT_VEC_NEAR(turned.normals[v], (r * kroVec3d::of(rest.normals[v])).toPoint(),
                        10 * kFloatTolerance)
            << "vertex " << v;
    }
}

TEST(kroSkin, PosedPositionsAreTheWeightedBlendOfTheBoneTransforms) {
    for (const kroPreset& preset : {kroPresets[0], kroPresets[2], kroPresets[4]}) {
        SCOPED_TRACE(::testing::Message() << preset.d_numBones << " bones");
        const std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
        kroTentacle& tentacle = *pTentacle;
        std::vector<kroMat3d> rotations;
        pose(tentacle, rotations);
        const std::vector<kroVec3d> expected = blendOf(tentacle, rotations);
        const Skinned skinned = skinOf(tentacle);
        for (size_t v = 0; v < expected.size(); ++v)
            EXPECT_VEC_NEAR(skinned.positions[v], expected[v].toPoint(), kPositionTolerance)
                << "vertex " << v;
    }
}

// Bones before the turned one stay put, and those from it on share one rigid motion about its
// start. Each vertex therefore lies between its rest position and its rigidly moved one, at the
// share of its weight that moves.
TEST(kroSkin, TurningOneBoneMovesOnlyWhatHangsOnIt) {
    for (int turned : {1, 2, 4}) {
        SCOPED_TRACE(::testing::Message() << "bone " << turned << " turned");
        const std::unique_ptr<kroTentacle> pTentacle = kroPresets[0].build(nullptr);
        kroTentacle& tentacle = *pTentacle;
        tentacle.getBone(turned)->d_rotation.set(40.0f, 1.0f, 0.0f, 0.0f);
        const kroMat3d r = kroMat3d::rotation(40.0, {1, 0, 0});
        const kroVec3d pivot = kroVec3d::of(tentacle.getBone(turned)->d_start);
        const Skinned skinned = skinOf(tentacle);

        // The share of each vertex's weight held by bones from the turned one on.
        std::vector<double> turnedWeight(skinned.positions.size(), 0.0);
        std::vector<double> weightSum(skinned.positions.size(), 0.0);
        for (int b = 0; b < tentacle.countBones(); ++b) {
            for (const kroBoneSystem::LinkInfo& link : tentacle.getBone(b)->d_links) {
                weightSum[link.d_vertexIndex] += link.d_weight;
                // Bones after the turned one count as well, because they inherit its rotation
                // through the chain.
                if (b >= turned)
                    turnedWeight[link.d_vertexIndex] += link.d_weight;
            }
        }
        for (size_t v = 0; v < skinned.positions.size(); ++v) {
            const kroPoint3D& restPoint = tentacle.getVertex(static_cast<int>(v))->d_position;
            const kroVec3d rest = kroVec3d::of(restPoint);
            const kroVec3d rigid = pivot + r * (rest - pivot);
            // With weight 1 on a bone before the turned one and 3 on a bone after it, the share is
            // 0.75 and the vertex goes three quarters of the straight way to its rigid position.
            const double share = turnedWeight[v] / weightSum[v];
            if (share == 0.0) {
                // A tolerance of zero: vertices that hang only on unturned bones must not change
                // even by rounding.
                EXPECT_VEC_NEAR(skinned.positions[v], restPoint, 0.0f) << "vertex " << v;
                continue;
            }
            EXPECT_VEC_NEAR(skinned.positions[v], (rest * (1 - share) + rigid * share).toPoint(),
                            kPositionTolerance)
                << "vertex " << v;
        }
    }
}

TEST(kroSkin, NormalsAreTheAreaWeightedNormalsOfTheSkinnedTriangles) {
    for (const kroPreset& preset : {kroPresets[0], kroPresets[1], kroPresets[4]}) {
        SCOPED_TRACE(::testing::Message() << preset.d_numBones << " bones");
        const std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
        kroTentacle& tentacle = *pTentacle;
        std::vector<kroMat3d> rotations;
        pose(tentacle, rotations);
        const Skinned skinned = skinOf(tentacle);
        // The expected normals are built from the skinned positions, not from blendOf, so this
        // test judges the normals alone.
        const std::vector<kroVec3d> expected =
            normalsOf(tentacle, skinned.positions, kroSeamsOf(preset));
        for (size_t v = 0; v < expected.size(); ++v)
            EXPECT_VEC_NEAR(skinned.normals[v], expected[v].toPoint(), 10 * kFloatTolerance)
                << "vertex " << v;
    }
}

TEST(kroSkin, WeightsAreDividedByTheirSum) {
    // The weights add up to 8. Bone 1 displaces the vertex by (-1, 1, 0), so leaving out the
    // division would apply that six times over and give (-5, 6, 1.5).
    kroTestMesh mesh;
    mesh.addBone(1.0f);
    mesh.addBone(1.0f).d_rotation.set(90.0f, 0.0f, 0.0f, 1.0f);
    mesh.addVertex(1.0f, 0.0f, 1.5f);
    mesh.link(0, 0, 2.0f);
    mesh.link(1, 0, 6.0f);
    // Bone 0 leaves the vertex where it is; bone 1 turns it a quarter about its start (0, 0, 1)
    // to (0, 1, 1.5). A quarter and three quarters of those.
    const Skinned skinned = skinOf(mesh);
    EXPECT_VEC_NEAR(skinned.positions[0], kroPoint3D(0.25f, 0.75f, 1.5f), kFloatTolerance);
}

// Three ways to a weight sum of exactly zero: no links, a link of weight 0, and 1 + -1. Dividing
// by such a sum would give infinities or NaN, so these vertices must be skipped although the bones
// they are linked to do turn.
TEST(kroSkin, VertexWithoutWeightKeepsItsRestPosition) {
    kroTestMesh mesh;
    mesh.addBone(2.0f).d_rotation.set(30.0f, 0.0f, 1.0f, 0.0f);
    mesh.addBone(1.0f).d_rotation.set(60.0f, 1.0f, 0.0f, 0.0f);
    mesh.addVertex(1.0f, 2.0f, 3.0f); // no links
    mesh.addVertex(-1.0f, 0.5f, 1.0f);
    mesh.link(0, 1, 0.0f); // a link of weight 0
    mesh.addVertex(0.5f, -2.0f, 2.5f);
    mesh.link(0, 2, 1.0f); // weights that cancel
    mesh.link(1, 2, -1.0f);
    mesh.addVertex(0.0f, 0.0f, 1.0f);
    mesh.link(0, 3, 1.0f); // a moving vertex beside them
    const Skinned skinned = skinOf(mesh);
    for (int v = 0; v < 3; ++v)
        EXPECT_VEC_NEAR(skinned.positions[static_cast<size_t>(v)], mesh.getVertex(v)->d_position,
                        0.0f)
            << "vertex " << v;
    // Bone 0 turns (0, 0, 1) by 30 degrees about Y to (0.5, 0, 0.866), which shows that skipping
    // the vertices before it does not hold this one back.
    EXPECT_VEC_NEAR(skinned.positions[3],
                    kroPoint3D(static_cast<float>(std::sin(kPi / 6)), 0.0f,
                               static_cast<float>(std::cos(kPi / 6))),
                    kFloatTolerance);
}

// The same seven points in general position for every case; the element names them in any order.
TEST(kroSkin, NormalContributionsFollowThePrimitiveType) {
    const float points[7][3] = {{0.0f, 0.0f, 0.0f},  {1.0f, 0.2f, 0.1f}, {0.3f, 1.0f, 0.2f},
                                {1.2f, 1.1f, -0.3f}, {0.1f, 2.0f, 0.4f}, {1.5f, 2.2f, 0.1f},
                                {0.7f, 3.0f, -0.2f}};
    // Each contribution is the face normal of a triangle, given to a set of vertices.
    struct Contribution {
        // The corner order fixes which way the normal points, so a strip's odd triangles are
        // listed with their first two corners swapped.
        kroTriangle face;
        // Kept apart from the face because a quad or polygon takes its normal from its first three
        // corners but gives it to all of them.
        std::vector<std::uint32_t> to;
    };
    struct Case {
        const char* name;
        std::uint32_t type;
        std::initializer_list<std::uint32_t> indices;
        std::vector<Contribution> contributions;
    };
    // Incomplete primitives add nothing. Six indices under GL_QUADS make one quad and leave two
    // over; five under GL_QUAD_STRIP make one, since the second would need indices 2 to 5. In the
    // strip 3, 0, 4, 1, 2 the second triangle is 0, 4, 1, reversed to 4, 0, 1.
    const Case cases[] = {
        {"points", GL_POINTS, {0, 1, 2, 3, 4, 5}, {}},
        {"lines", GL_LINES, {0, 1, 2, 3, 4, 5}, {}},
        {"line loop", GL_LINE_LOOP, {0, 1, 2, 3, 4, 5}, {}},
        {"line strip", GL_LINE_STRIP, {0, 1, 2, 3, 4, 5}, {}},
        {"unknown type", 10, {0, 1, 2, 3, 4, 5}, {}},
        {"triangles with a loose index",
         GL_TRIANGLES,
         {0, 1, 2, 3, 4, 5, 6},
         {{{0, 1, 2}, {0, 1, 2}}, {{3, 4, 5}, {3, 4, 5}}}},
        {"strip of 5, odd triangle reversed",
         GL_TRIANGLE_STRIP,
         {3, 0, 4, 1, 2},
         {{{3, 0, 4}, {3, 0, 4}}, {{4, 0, 1}, {4, 0, 1}}, {{4, 1, 2}, {4, 1, 2}}}},
        {"strip of 2", GL_TRIANGLE_STRIP, {0, 1}, {}},
        {"fan of 5",
         GL_TRIANGLE_FAN,
         {6, 0, 1, 2, 3},
         {{{6, 0, 1}, {6, 0, 1}}, {{6, 1, 2}, {6, 1, 2}}, {{6, 2, 3}, {6, 2, 3}}}},
        {"quads with two loose indices", GL_QUADS, {0, 1, 2, 3, 4, 5}, {{{0, 1, 2}, {0, 1, 2, 3}}}},
        {"quad strip of 5", GL_QUAD_STRIP, {0, 1, 2, 3, 4}, {{{0, 1, 2}, {0, 1, 2, 3}}}},
        {"quad strip of 6",
         GL_QUAD_STRIP,
         {5, 1, 2, 3, 4, 0},
         {{{5, 1, 2}, {5, 1, 2, 3}}, {{2, 3, 4}, {2, 3, 4, 0}}}},
        {"polygon", GL_POLYGON, {2, 0, 1, 3, 4}, {{{2, 0, 1}, {2, 0, 1, 3, 4}}}},
        {"polygon of 2", GL_POLYGON, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mesh has no bones, so its vertices keep their rest positions and the expected
        // normals can be taken straight from the points.
        kroTestMesh mesh;
        for (const auto& p : points)
            mesh.addVertex(p[0], p[1], p[2]);
        mesh.addElement(c.type, c.indices);

        std::vector<kroVec3d> expected(7);
        for (const Contribution& contribution : c.contributions) {
            const kroVec3d a =
                kroVec3d::of(mesh.getVertex(static_cast<int>(contribution.face[0]))->d_position);
            const kroVec3d b =
                kroVec3d::of(mesh.getVertex(static_cast<int>(contribution.face[1]))->d_position);
            const kroVec3d cc =
                kroVec3d::of(mesh.getVertex(static_cast<int>(contribution.face[2]))->d_position);
            // Vertices shared by several faces collect each face's unnormalised normal, as in the
            // fan, where vertex 6 receives three.
            for (std::uint32_t v : contribution.to)
                expected[v] += (b - a).cross(cc - a);
        }
        const Skinned skinned = skinOf(mesh);
        for (size_t v = 0; v < 7; ++v) {
            // A vertex that no face reached gets (0, 0, 1).
            const kroPoint3D want = expected[v].length() == 0.0 ? kroPoint3D(0.0f, 0.0f, 1.0f)
                                                                : expected[v].unit().toPoint();
            EXPECT_VEC_NEAR(skinned.normals[v], want, kFloatTolerance) << "vertex " << v;
        }
    }
}

TEST(kroSkin, SizesTheOutputToTheVerticesAndKeepsItsStorage) {
    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[0].build(nullptr);
    const kroTentacle& tentacle = *pTentacle;
    // The outputs start out empty, too small and too large, and the two vectors differ in size, so
    // neither can be sized by the other's length.
    for (size_t given : {size_t{0}, size_t{10}, size_t{10000}}) {
        std::vector<kroPoint3D> positions(given);
        std::vector<kroPoint3D> normals(given + 3);
        tentacle.skin(positions, normals);
        // 244 is 27 rings of nine vertices and the single tip vertex.
        EXPECT_EQ(positions.size(), 244u);
        EXPECT_EQ(normals.size(), 244u);
        const kroPoint3D* pPositions = positions.data();
        const kroPoint3D* pNormals = normals.data();
        // A second call on vectors of the right size must reuse their memory; the data pointers
        // would normally change if it allocated anew.
        tentacle.skin(positions, normals);
        EXPECT_EQ(positions.data(), pPositions);
        EXPECT_EQ(normals.data(), pNormals);
    }
    kroTestMesh empty;
    std::vector<kroPoint3D> positions(4);
    std::vector<kroPoint3D> normals(4);
    // A mesh without vertices must clear what the vectors held, not leave the four old entries in
    // place.
    empty.skin(positions, normals);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(normals.empty());
}

// EXPECT_DEATH runs its statement in a child process and matches the pattern against what that
// writes to standard error. The pattern is the text of the failed condition, so renaming a
// variable in it breaks this test.
TEST(kroSkinDeathTest, IndexPastTheVerticesStopsTheProgramWhenTheTablesAreBuilt) {
    kroTestMesh linked;
    linked.addBone(1.0f);
    linked.addVertex(0.0f, 0.0f, 0.0f);
    // One vertex makes 0 the only valid index, so 1 is the first that is out of range.
    EXPECT_DEATH(linked.link(0, 1, 1.0f), "link.d_vertexIndex < vertexCount");

    kroTestMesh drawn;
    for (int i = 0; i < 3; ++i)
        drawn.addVertex(0.0f, 0.0f, static_cast<float>(i));
    // Index 3 with three vertices tests the boundary itself: a check written with <= would let it
    // through.
    EXPECT_DEATH(drawn.addElement(GL_TRIANGLES, {0, 1, 3}), "maxIndex < vertexCount");
}

TEST(kroSkinDeathTest, SkinningWithTablesOfOtherVerticesStopsTheProgram) {
    kroTestMesh stale;
    stale.addBone(1.0f);
    stale.addVertex(0.0f, 0.0f, 0.0f);
    stale.link(0, 0, 1.0f);
    // The tables still describe one vertex while the mesh now has two, and skin must notice this
    // before it uses them.
    stale.addVertexWithoutUpdate(kroPoint3D(1.0f, 0.0f, 0.0f));
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    // The parentheses are escaped because the pattern is a regular expression, in which bare ones
    // would form a group.
    EXPECT_DEATH(stale.skin(positions, normals),
                 "table.vertexCount\\(\\) == d_vertices.size\\(\\)");
}

// Where a ring closes, its two vertices are one point of the tube: their normal is the one the
// same spot gets on a mesh that closes the ring on a single vertex, at rest and posed.
TEST(kroSkin, SeamNormalsAreTheNormalsOfTheSameSpotWithoutASeam) {
    for (const kroPreset& preset : {kroPresets[0], kroPresets[4]}) {
        for (bool posed : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << preset.vertexCount() << " vertices, " << (posed ? "posed" : "at rest"));
            const std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
            std::vector<kroMat3d> rotations;
            if (posed)
                pose(*pTentacle, rotations);
            // The same vertices, bones and links; every index of a ring's last side names its
            // first side instead.
            const std::uint32_t ringSize = static_cast<std::uint32_t>(preset.d_sides) + 1;
            // The tip comes after the last ring and belongs to none, so it is kept out of the
            // index mapping and ends the walk over the rings.
            const std::uint32_t tip = static_cast<std::uint32_t>(pTentacle->countVertices()) - 1;
            kroTestMesh closed;
            // Held until all vertices, bones, links and elements are in place, and released before
            // the mesh is skinned.
            closed.holdBindings();
            for (int v = 0; v < pTentacle->countVertices(); ++v)
                closed.addVertex(pTentacle->getVertex(v)->d_position);
            for (int b = 0; b < pTentacle->countBones(); ++b) {
                const kroBoneSystem::BoneInfo& bone = *pTentacle->getBone(b);
                // The rotation is copied from the tentacle, which is why that has to be posed
                // before this copy is made.
                closed.addBone(bone.d_length).d_rotation = bone.d_rotation;
                // The links are made anew so that each refers to the bone of the closed mesh, not
                // to the tentacle's.
                for (const kroBoneSystem::LinkInfo& link : bone.d_links)
                    closed.getBone(b)->d_links.emplace_back(closed.getBone(b), link.d_weight,
                                                            link.d_vertexIndex);
            }
            for (int e = 0; e < pTentacle->countElements(); ++e) {
                const kroBoneSystem::ElementInfo& element = *pTentacle->getElement(e);
                std::vector<std::uint32_t> indices = element.d_indices;
                // With rings of nine, index 17 has remainder 8 and becomes 9, the first vertex of
                // the same ring. Faces on both sides of the closing edge then meet in one vertex.
                // The last-side vertices stay in the mesh without faces, so vertex numbers agree
                // between the two meshes.
                for (std::uint32_t& i : indices) {
                    if (i != tip && i % ringSize == ringSize - 1)
                        i -= ringSize - 1;
                }
                closed.addElement(element.d_type, {});
                closed.setElementIndices(e, indices);
            }
            closed.releaseBindings();
            const Skinned seamed = skinOf(*pTentacle);
            const Skinned single = skinOf(closed);
            // Both seam vertices of a ring are compared with the one vertex that took over their
            // faces, which also shows that they agree with each other.
            for (std::uint32_t first = 0; first < tip; first += ringSize) {
                EXPECT_VEC_NEAR(seamed.normals[first], single.normals[first], 2 * kFloatTolerance)
                    << "vertex " << first;
                EXPECT_VEC_NEAR(seamed.normals[first + ringSize - 1], single.normals[first],
                                2 * kFloatTolerance)
                    << "vertex " << first + ringSize - 1;
            }
        }
    }
}

// TARVIK_SIMD's text chooses the kernel set; anything else (an unknown name, a set this machine
// lacks) gives one line on standard error that does not echo the text, and the best set.
TEST(kroSkinTable, TheSimdTextNamesAKernelSetOrWarnsInOneLineAndTakesTheBest) {
    using Simd = kroSkinTable::Simd;
    // The best set has to be one that can run here, as every fallback below ends on it.
    const Simd best = kroSkinTable::bestSimd();
    ASSERT_TRUE(kroSkinTable::hasSimd(best));
    const Simd portable = kroSkinTable::simdFromText("portable");
    EXPECT_STREQ(kroSkinTable::simdName(portable), "portable");
    EXPECT_TRUE(kroSkinTable::hasSimd(portable));
    // The set a name names, if any.
    const auto named = [](const char* pText, Simd& simd) {
        for (Simd s : kroSkinTable::simds()) {
            if (pText && std::string(pText) == kroSkinTable::simdName(s)) {
                simd = s;
                return true;
            }
        }
        return false;
    };
    // Covers no text, empty text, plain names, a name in capitals, a name that is not in the list,
    // and a name followed by a second line, which must not turn the warning into two lines.
    const char* const texts[] = {nullptr, "",    "portable",         "sse2", "avx2", "neon",
                                 "AVX2",  "mmx", "sse2\nforged line"};
    for (const char* pText : texts) {
        SCOPED_TRACE(pText ? pText : "(none)");
        // Starts at the best set because missing or empty text counts as known and leaves it
        // there: the best set is then expected without any warning.
        Simd simd = best;
        const bool empty = !pText || *pText == '\0';
        const bool known = empty || named(pText, simd);
        const bool available = known && kroSkinTable::hasSimd(simd);
        // Googletest allows one capture of standard error at a time, so each pass reads its
        // capture back before the next one begins.
        testing::internal::CaptureStderr();
        const Simd chosen = kroSkinTable::simdFromText(pText);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(chosen, available ? simd : best);
        if (available) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
            EXPECT_TRUE(!message.empty() && message.back() == '\n') << message;
            EXPECT_NE(message.find(std::string("skinning uses ") + kroSkinTable::simdName(best)),
                      std::string::npos)
                << message;
            EXPECT_EQ(message.find("forged"), std::string::npos) << message;
        }
        // An unknown name is told which names there are.
        if (!known) {
            // The list must hold every set, including those this machine cannot run.
            for (Simd s : kroSkinTable::simds())
                EXPECT_NE(message.find(kroSkinTable::simdName(s)), std::string::npos) << message;
        }
    }
}

// The API overrides the environment's choice; a set the machine lacks gives the best.
TEST(kroSkinTable, UseSimdSwitchesEveryTableAndFallsBackToTheBest) {
    using Simd = kroSkinTable::Simd;
    // Remembered because useSimd changes the choice for the whole process, and later tests would
    // otherwise run on whichever set came last in the loop.
    const Simd before = kroSkinTable::simd();
    for (Simd simd : kroSkinTable::simds()) {
        SCOPED_TRACE(kroSkinTable::simdName(simd));
        testing::internal::CaptureStderr();
        const Simd chosen = kroSkinTable::useSimd(simd);
        const std::string message = testing::internal::GetCapturedStderr();
        const Simd expected = kroSkinTable::hasSimd(simd) ? simd : kroSkinTable::bestSimd();
        EXPECT_EQ(chosen, expected);
        // The current set is read back too: the return value alone would not show that the switch
        // took effect.
        EXPECT_EQ(kroSkinTable::simd(), expected);
        // Silence and availability go together: a warning appears exactly when the set asked for
        // cannot be used.
        EXPECT_EQ(message.empty(), kroSkinTable::hasSimd(simd)) << message;
    }
    // The checks in the loop are EXPECTs, which do not leave the test when they fail, so this line
    // is reached after a failed check as well.
    kroSkinTable::useSimd(before);
}
