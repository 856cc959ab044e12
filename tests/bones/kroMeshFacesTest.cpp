// One walk of a mesh's faces for everything that counts or lists them: the normals, the panel's
// count and the export must agree about quads and polygons.

#include "bones/kroMeshFaces.h"

#include "tests/bones/kroTestMesh.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {
using Triple = std::array<std::uint32_t, 3>;

struct Face {
    Triple d_triangle;
    std::vector<std::uint32_t> d_reached;
    bool operator==(const Face& other) const {
        return d_triangle == other.d_triangle && d_reached == other.d_reached;
    }
};

std::ostream& operator<<(std::ostream& out, const Face& face) {
    out << "(" << face.d_triangle[0] << " " << face.d_triangle[1] << " " << face.d_triangle[2]
        << " |";
    for (const std::uint32_t v : face.d_reached)
        out << " " << v;
    return out << ")";
}

// Each kind of primitive, with indices all different and, where a kind takes groups, one more
// than a whole group at the end, which GL leaves out.
struct Case {
    const char* d_name;
    std::uint32_t d_type;
    std::vector<std::uint32_t> d_indices;
    std::vector<Face> d_faces;       // as the normals count them
    std::vector<Triple> d_triangles; // as GL draws them
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"triangles",
         GL_TRIANGLES,
         {10, 11, 12, 13, 14, 15, 16},
         {{{10, 11, 12}, {10, 11, 12}}, {{13, 14, 15}, {13, 14, 15}}},
         {{10, 11, 12}, {13, 14, 15}}},
        // Every second one turned, so that all face the same way.
        {"triangle strip",
         GL_TRIANGLE_STRIP,
         {20, 21, 22, 23, 24},
         {{{20, 21, 22}, {20, 21, 22}}, {{22, 21, 23}, {22, 21, 23}}, {{22, 23, 24}, {22, 23, 24}}},
         {{20, 21, 22}, {22, 21, 23}, {22, 23, 24}}},
        {"triangle fan",
         GL_TRIANGLE_FAN,
         {30, 31, 32, 33},
         {{{30, 31, 32}, {30, 31, 32}}, {{30, 32, 33}, {30, 32, 33}}},
         {{30, 31, 32}, {30, 32, 33}}},
        // A quad counts once for the normals, by its first three vertices, and reaches all four.
        {"quads",
         GL_QUADS,
         {40, 41, 42, 43, 44, 45, 46, 47, 48},
         {{{40, 41, 42}, {40, 41, 42, 43}}, {{44, 45, 46}, {44, 45, 46, 47}}},
         {{40, 41, 42}, {40, 42, 43}, {44, 45, 46}, {44, 46, 47}}},
        // Quad i is drawn 2i, 2i+1, 2i+3, 2i+2.
        {"quad strip",
         GL_QUAD_STRIP,
         {50, 51, 52, 53, 54, 55, 56},
         {{{50, 51, 52}, {50, 51, 52, 53}}, {{52, 53, 54}, {52, 53, 54, 55}}},
         {{50, 51, 53}, {50, 53, 52}, {52, 53, 55}, {52, 55, 54}}},
        {"polygon",
         GL_POLYGON,
         {60, 61, 62, 63, 64},
         {{{60, 61, 62}, {60, 61, 62, 63, 64}}},
         {{60, 61, 62}, {60, 62, 63}, {60, 63, 64}}},
        {"too short a polygon", GL_POLYGON, {65, 66}, {}, {}},
        {"points", GL_POINTS, {70, 71, 72}, {}, {}},
        {"lines", GL_LINES, {73, 74, 75, 76}, {}, {}},
        {"line strip", GL_LINE_STRIP, {77, 78, 79}, {}, {}},
        {"line loop", GL_LINE_LOOP, {80, 81, 82}, {}, {}},
    };
    return table;
}

TEST(kroMeshFaces, EachKindOfPrimitiveGivesItsFacesForTheNormalsAndItsTrianglesAsGLDraws) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.d_name);
        kroBoneSystem::ElementInfo element;
        element.d_type = c.d_type;
        element.d_indices = c.d_indices;
        std::vector<Face> faces;
        kroForEachFace(element, [&faces](std::uint32_t a, std::uint32_t b, std::uint32_t d,
                                         const std::uint32_t* pTo, std::size_t count) {
            faces.push_back({{a, b, d}, std::vector<std::uint32_t>(pTo, pTo + count)});
        });
        EXPECT_EQ(faces, c.d_faces);
        std::vector<Triple> triangles;
        kroForEachTriangle(element,
                           [&triangles](std::uint32_t a, std::uint32_t b, std::uint32_t d) {
                               triangles.push_back({a, b, d});
                           });
        EXPECT_EQ(triangles, c.d_triangles);
    }
}

TEST(kroMeshFaces, AMeshOfEveryKindIsCountedAndListedElementByElement) {
    kroTestMesh mesh;
    for (int v = 0; v < 90; ++v)
        mesh.addVertex(static_cast<float>(v), 0.0f, 0.0f);
    for (const Case& c : cases()) {
        mesh.addElement(c.d_type, {});
        mesh.setElementIndices(mesh.countElements() - 1, c.d_indices);
    }
    // Two triangles, three of the strip, two of the fan, two quads, two of the quad strip and
    // one polygon for the normals; as triangles the quads, quad strip and polygon give
    // 4 + 4 + 3.
    EXPECT_EQ(kroFaceCount(mesh), 2 + 3 + 2 + 2 + 2 + 1);
    EXPECT_EQ(kroTriangleCount(mesh), 2 + 3 + 2 + 4 + 4 + 3);
    std::vector<std::uint32_t> expected;
    for (const Case& c : cases())
        for (const Triple& triangle : c.d_triangles)
            expected.insert(expected.end(), triangle.begin(), triangle.end());
    EXPECT_EQ(kroTriangleCorners(mesh), expected);
}
} // namespace
